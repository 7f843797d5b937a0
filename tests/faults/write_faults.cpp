#include "faults/write_faults.h"

#include <dlfcn.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace {

std::mutex mutex;
std::string folder;
std::atomic<bool> armed{false};
std::atomic<long> counted{0};
long failing = 0;
int error = 0;
bool persistent = false;

template <typename F>
F real(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// Whether this call on `fd` fails: counted when the file lies under the folder.
bool fails(int fd) {
    if (!armed.load(std::memory_order_acquire) || fd < 0) return false;
    char link[64], path[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n <= 0) return false;
    path[n] = 0;
    const std::lock_guard<std::mutex> lock(mutex);
    if (!armed.load() || std::strncmp(path, folder.c_str(), folder.size()) != 0) return false;
    const long k = ++counted;
    if (failing == 0 || k < failing || (k > failing && !persistent)) return false;
    errno = error;
    return true;
}

}  // namespace

namespace faults {

void arm(const char* under, long k, int e, bool lasting) {
    const std::lock_guard<std::mutex> lock(mutex);
    folder = under;
    failing = k;
    error = e;
    persistent = lasting;
    counted = 0;
    armed = true;
}

long disarm() {
    const std::lock_guard<std::mutex> lock(mutex);
    armed = false;
    return counted.load();
}

}  // namespace faults

extern "C" {

ssize_t write(int fd, const void* buffer, size_t size) {
    static const auto next = real<ssize_t (*)(int, const void*, size_t)>("write");
    return fails(fd) ? -1 : next(fd, buffer, size);
}

ssize_t pwrite(int fd, const void* buffer, size_t size, off_t offset) {
    static const auto next = real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    return fails(fd) ? -1 : next(fd, buffer, size, offset);
}

ssize_t pwrite64(int fd, const void* buffer, size_t size, off64_t offset) {
    static const auto next = real<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    return fails(fd) ? -1 : next(fd, buffer, size, offset);
}

size_t fwrite(const void* buffer, size_t size, size_t count, FILE* stream) {
    static const auto next = real<size_t (*)(const void*, size_t, size_t, FILE*)>("fwrite");
    return fails(fileno(stream)) ? 0 : next(buffer, size, count, stream);
}

int fsync(int fd) {
    static const auto next = real<int (*)(int)>("fsync");
    return fails(fd) ? -1 : next(fd);
}

int fdatasync(int fd) {
    static const auto next = real<int (*)(int)>("fdatasync");
    return fails(fd) ? -1 : next(fd);
}

}  // extern "C"

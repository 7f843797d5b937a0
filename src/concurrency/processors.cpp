#include "concurrency/processors.h"

#include <algorithm>
#include <bit>
#include <mutex>

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace concurrency {

int ProcessorSet::count() const {
    int n = 0;
    for (const std::uint64_t word : bits_) n += std::popcount(word);
    return n;
}

bool ProcessorSet::contains(int processor) const {
    if (processor < 0 || processor >= int(bits_.size() * 64)) return false;
    return (bits_[size_t(processor / 64)] >> (processor % 64)) & 1u;
}

ProcessorSet ProcessorSet::without(int processor) const {
    ProcessorSet s = *this;
    if (processor >= 0 && processor < int(bits_.size() * 64))
        s.bits_[size_t(processor / 64)] &= ~(std::uint64_t(1) << (processor % 64));
    return s;
}

#if defined(__linux__)

// A ProcessorSet and glibc's cpu_set_t hold the same processors, read and written through the
// CPU_* macros (the layout of cpu_set_t's words is the C library's own).
struct ProcessorSetAccess {
    static_assert(CPU_SETSIZE <= int(sizeof(ProcessorSet::bits_) * 8));
    static cpu_set_t toCpuSet(const ProcessorSet& s) {
        cpu_set_t set;
        CPU_ZERO(&set);
        for (size_t w = 0; w < s.bits_.size(); ++w)
            for (std::uint64_t word = s.bits_[w]; word != 0; word &= word - 1)
                CPU_SET(int(w * 64) + std::countr_zero(word), &set);
        return set;
    }
    static void fromCpuSet(const cpu_set_t& set, ProcessorSet& s) {
        s.bits_ = {};
        for (int p = 0; p < CPU_SETSIZE; ++p)
            if (CPU_ISSET(p, &set)) s.bits_[size_t(p / 64)] |= std::uint64_t(1) << (p % 64);
    }
};

bool processorsOfThisThread(ProcessorSet& into) {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) != 0) return false;
    ProcessorSetAccess::fromCpuSet(set, into);
    return true;
}

bool holdThreadTo(std::thread& thread, const ProcessorSet& processors) {
    const cpu_set_t set = ProcessorSetAccess::toCpuSet(processors);
    return pthread_setaffinity_np(thread.native_handle(), sizeof set, &set) == 0;
}

bool holdThisThreadTo(const ProcessorSet& processors) {
    const cpu_set_t set = ProcessorSetAccess::toCpuSet(processors);
    return pthread_setaffinity_np(pthread_self(), sizeof set, &set) == 0;
}

int processorOfThisThread() {
    return sched_getcpu();
}

int usableProcessors() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1, int(std::thread::hardware_concurrency()));
}

int priorityOfThisThread() {
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, id_t(gettid()));
    return errno == 0 ? nice : 0;
}

void giveWayToOtherThreads() {
    const auto thread = id_t(gettid());
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, thread);
    if (errno == 0) setpriority(PRIO_PROCESS, thread, std::min(nice + 10, 19));
}

void onForkInChild(void (*renew)()) {
    pthread_atfork(nullptr, nullptr, renew);
}

#else

bool processorsOfThisThread(ProcessorSet&) {
    return false;
}

bool holdThreadTo(std::thread&, const ProcessorSet&) {
    return false;
}

bool holdThisThreadTo(const ProcessorSet&) {
    return false;
}

int processorOfThisThread() {
    return -1;
}

int usableProcessors() {
    return std::max(1, int(std::thread::hardware_concurrency()));
}

int priorityOfThisThread() {
    return 0;
}

void giveWayToOtherThreads() {}

void onForkInChild(void (*)()) {}

#endif

void prepareThreadHeaps() {
#if defined(__GLIBC__)
    static std::once_flag once;
    std::call_once(once, [] {
        // The largest values glibc takes: a thread's heap is at most 64 MB, and a block kept in
        // a heap at most half of that.
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TOP_PAD, 64 << 20);
    });
#endif
}

}  // namespace concurrency

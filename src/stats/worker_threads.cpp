#include "stats/worker_threads.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "stats/task.h"

namespace stats {

void prepareThreadHeaps() {
#if defined(__GLIBC__)
    static std::once_flag once;
    std::call_once(once, [] {
        // The largest values the library takes: a thread's heap is at most 64 MB, and a block
        // kept in a heap at most half of that.
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TOP_PAD, 64 << 20);
    });
#endif
}

void giveWayToOtherThreads() {
#if defined(__linux__)
    // On Linux the nice value is the thread's own. Ten steps lower, a thread has about a tenth
    // of a processor that a thread of normal priority wants too, and all of an idle one.
    const auto thread = id_t(gettid());
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, thread);
    if (errno == 0) setpriority(PRIO_PROCESS, thread, std::min(nice + 10, 19));
#endif
}

int usableProcessors() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
    return std::max(1, int(std::thread::hardware_concurrency()));
}

int workerCount(int tasks, int requested) {
    const int wanted = requested > 0 ? requested : usableProcessors();
    return std::max(1, std::min({wanted, maxWorkers, tasks}));
}

void runWorkers(int count, const std::function<void(int)>& body,
                const std::function<void()>& poll) {
    std::mutex mutex;
    std::condition_variable ended;
    int running = count;
    std::vector<std::exception_ptr> failures(count);
    std::vector<Task> threads;
    threads.reserve(count);
    for (int k = 0; k < count; ++k)
        threads.emplace_back([&, k] {
            try {
                body(k);
            } catch (...) {
                failures[k] = std::current_exception();
            }
            const std::lock_guard<std::mutex> lock(mutex);
            --running;
            ended.notify_all();
        });
    std::exception_ptr pollFailure;
    for (bool done = false; !done;) {
        {
            std::unique_lock<std::mutex> lock(mutex);
            done =
                ended.wait_for(lock, std::chrono::milliseconds(30), [&] { return running == 0; });
        }
        if (!pollFailure) {
            try {
                if (poll) poll();
            } catch (...) {
                pollFailure = std::current_exception();
            }
        }
    }
    for (Task& t : threads) t.get();
    if (pollFailure) std::rethrow_exception(pollFailure);
    for (const std::exception_ptr& f : failures)
        if (f) std::rethrow_exception(f);
}

}  // namespace stats

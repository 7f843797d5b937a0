#include "concurrency/worker_threads.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "concurrency/task.h"

namespace concurrency {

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

}  // namespace concurrency

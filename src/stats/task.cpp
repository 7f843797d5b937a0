#include "stats/task.h"

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace stats {

struct Task::State {
    std::function<void()> work;
#if defined(__linux__)
    cpu_set_t processors;  // those the thread that gave the task may use
    bool bound = false;
#endif
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::exception_ptr failure;
};

namespace {

#if defined(__linux__)
int ownNice() {
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, id_t(gettid()));
    return errno == 0 ? nice : 0;
}
#endif

class WaitingThreads {
public:
    ~WaitingThreads() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            closing_ = true;
        }
        available_.notify_all();
        for (std::thread& t : threads_) t.join();
    }

    void give(std::shared_ptr<Task::State> task) {
        std::unique_lock<std::mutex> lock(mutex_);
        queue_.push_back(std::move(task));
        // Each task queued has a waiting thread of its own, told when it is given.
        if (queue_.size() <= size_t(waiting_)) {
            lock.unlock();
            available_.notify_one();
        } else {
            try {
                threads_.emplace_back([this] { serve(); });
            } catch (...) {
                queue_.pop_back();  // no thread took it, and its giver is told it was not given
                throw;
            }
        }
    }

    void keep(int count) {
        const std::lock_guard<std::mutex> lock(mutex_);
        while (int(threads_.size()) < count) threads_.emplace_back([this] { serve(); });
    }

private:
    std::mutex mutex_;
    std::condition_variable available_;
    std::deque<std::shared_ptr<Task::State>> queue_;
    std::vector<std::thread> threads_;
    int waiting_ = 0;
    bool closing_ = false;

    void serve() {
#if defined(__linux__)
        cpu_set_t own;
        const bool known = sched_getaffinity(0, sizeof own, &own) == 0;
        const int nice = ownNice();
#endif
        for (;;) {
            std::shared_ptr<Task::State> task;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                ++waiting_;
                available_.wait(lock, [&] { return closing_ || !queue_.empty(); });
                --waiting_;
                if (queue_.empty()) return;
                task = std::move(queue_.front());
                queue_.pop_front();
            }
#if defined(__linux__)
            // The task runs where its giver may run (a process pinned to some processors, or a
            // benchmark that pins itself, keeps its work there).
            if (task->bound && (!known || !CPU_EQUAL(&own, &task->processors)) &&
                sched_setaffinity(0, sizeof task->processors, &task->processors) == 0)
                own = task->processors;
#endif
            std::exception_ptr failure;
            try {
                task->work();
            } catch (...) {
                failure = std::current_exception();
            }
            task->work = nullptr;  // what it holds goes before the giver is told
            {
                const std::lock_guard<std::mutex> lock(task->mutex);
                task->failure = failure;
                task->done = true;
            }
            task->ended.notify_all();
#if defined(__linux__)
            // A task that gave way to the other threads lowered this thread's priority for good:
            // the thread ends with it rather than run later tasks at that priority.
            if (ownNice() != nice) return;
#endif
        }
    }
};

// The process's waiting threads. A process that fork() makes has none of them, only the thread
// that forked: it makes its own, and leaves its copy of its parent's as it was (a mutex of it
// may have been held by one of the threads that are not there).
struct Threads {
    WaitingThreads* current = new WaitingThreads;
    Threads() {
#if defined(__linux__)
        pthread_atfork(nullptr, nullptr, [] { instance().current = new WaitingThreads; });
#endif
    }
    ~Threads() {
        delete current;
    }
    void renew() {
        delete current;
        current = new WaitingThreads;
    }
    static Threads& instance() {
        static Threads threads;
        return threads;
    }
};

WaitingThreads& waitingThreads() {
    return *Threads::instance().current;
}

void waitFor(Task::State& s) {
    std::unique_lock<std::mutex> lock(s.mutex);
    s.ended.wait(lock, [&] { return s.done; });
}

}  // namespace

Task::Task(std::function<void()> work) : state_(std::make_shared<State>()) {
    state_->work = std::move(work);
#if defined(__linux__)
    state_->bound = sched_getaffinity(0, sizeof state_->processors, &state_->processors) == 0;
#endif
    waitingThreads().give(state_);
}

Task::Task(Task&&) noexcept = default;

Task& Task::operator=(Task&& other) noexcept {
    if (this != &other) {
        if (state_) waitFor(*state_);
        state_ = std::move(other.state_);
    }
    return *this;
}

Task::~Task() {
    if (state_) waitFor(*state_);
}

void Task::get() {
    const std::shared_ptr<State> s = std::move(state_);
    waitFor(*s);
    if (s->failure) std::rethrow_exception(s->failure);
}

void keepThreadsWaiting(int count) {
    waitingThreads().keep(count);
}

void endWaitingThreads() {
    Threads::instance().renew();
}

}  // namespace stats

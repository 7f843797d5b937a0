#include "concurrency/task.h"

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "concurrency/processors.h"

namespace concurrency {

struct Task::State {
    std::function<void()> work;
    ProcessorSet processors;  // those the thread that gave the task may use
    bool bound = false;       // false where the system does not tell them
    bool steered = false;     // woken with the giver's own processor left out of them
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::exception_ptr failure;
};

namespace {

// The threads that wait, each for a task of its own. The giver of a task hands it to one of
// them, and first gives that thread its own processors: a thread is woken on a processor it may
// use, and one held to another processor than its giver's by an earlier task (a benchmark that
// pins itself to one, then to all) would wait there for its giver.
class WaitingThreads {
public:
    ~WaitingThreads() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            closing_ = true;
            for (const std::unique_ptr<Waiting>& w : all_) w->told.notify_one();
        }
        for (const std::unique_ptr<Waiting>& w : all_) w->thread.join();
    }

    void give(std::shared_ptr<Task::State> task, Task::Wake wake) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (idle_.empty()) {
            // A new thread has the processors of its maker, the giver.
            make()->task = std::move(task);
            return;
        }
        Waiting* w = idle_.back();
        idle_.pop_back();
        // Woken off the giver's processor: on the giver's others, which it may use all again
        // once it is placed.
        const ProcessorSet processors = task->processors;
        ProcessorSet placed = processors;
        const int here = wake == Task::Wake::offGiversProcessor ? processorOfThisThread() : -1;
        if (task->bound && processors.count() > 1 && here >= 0 && processors.contains(here)) {
            placed = processors.without(here);
            task->steered = true;
        }
        if (task->bound && !(w->processors == placed) && holdThreadTo(w->thread, placed))
            w->processors = placed;
        const bool steered = task->steered;
        const unsigned long given = ++w->given;
        w->task = std::move(task);
        lock.unlock();
        w->told.notify_one();
        if (steered) {
            // Placed: it may now be moved to the giver's processor too, should that one be the
            // first free (unless it has ended the task already and been given another).
            lock.lock();
            if (w->given == given && holdThreadTo(w->thread, processors))
                w->processors = processors;
        }
    }

    // Waits until the threads made have started: one not yet started would run its first task
    // only once the scheduler has moved it off its maker's processor.
    void keep(int count) {
        std::unique_lock<std::mutex> lock(mutex_);
        while (int(all_.size()) < count) idle_.push_back(make());
        startedAll_.wait(lock, [&] { return started_ == int(all_.size()); });
    }

private:
    struct Waiting {
        std::thread thread;
        std::condition_variable told;
        std::shared_ptr<Task::State> task;  // while holding mutex_
        ProcessorSet processors;            // those it may use
        unsigned long given = 0;            // the tasks given to it so far
    };
    std::mutex mutex_;
    std::vector<std::unique_ptr<Waiting>> all_;
    std::vector<Waiting*> idle_;  // the most recently idle last
    bool closing_ = false;
    int started_ = 0;  // the threads that have started
    std::condition_variable startedAll_;

    // While holding mutex_.
    Waiting* make() {
        auto w = std::make_unique<Waiting>();
        if (!processorsOfThisThread(w->processors)) w->processors = ProcessorSet();
        Waiting* made = w.get();
        all_.push_back(std::move(w));
        try {
            made->thread = std::thread([this, made] { serve(*made); });
        } catch (...) {
            all_.pop_back();
            throw;
        }
        return made;
    }

    void serve(Waiting& w) {
        const int nice = priorityOfThisThread();
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            ++started_;
        }
        startedAll_.notify_all();
        for (;;) {
            std::shared_ptr<Task::State> task;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                w.told.wait(lock, [&] { return closing_ || w.task; });
                if (!w.task) return;
                task = std::move(w.task);
            }
            // Its work may use all its giver's processors from the start, the giver's own too,
            // should it start before the giver has given them back.
            if (task->steered) holdThisThreadTo(task->processors);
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
            // A task that gave way to the other threads lowered this thread's priority for good:
            // the thread ends with it rather than run later tasks at that priority.
            if (priorityOfThisThread() != nice) return;
            const std::lock_guard<std::mutex> lock(mutex_);
            if (closing_) return;
            idle_.push_back(&w);
        }
    }
};

// The process's waiting threads. A process that fork() makes has none of them, only the thread
// that forked: it makes its own, and leaves its copy of its parent's as it was (a mutex of it
// may have been held by one of the threads that are not there).
struct Threads {
    WaitingThreads* current = new WaitingThreads;
    Threads() {
        onForkInChild([] { instance().current = new WaitingThreads; });
    }
    ~Threads() { delete current; }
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

Task::Task(std::function<void()> work, Wake wake) : state_(std::make_shared<State>()) {
    state_->work = std::move(work);
    state_->bound = processorsOfThisThread(state_->processors);
    waitingThreads().give(state_, wake);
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

}  // namespace concurrency

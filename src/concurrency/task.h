#pragma once

// Work handed to one of the process's waiting threads, for the steps of a run that go side by
// side. A new thread starts on the processor of the thread that makes it and, under Linux's
// scheduler, waits there while its maker goes on, until the scheduler next balances the
// processors (milliseconds: longer than many of a small run's steps); a thread that waits on a
// condition variable is woken on a processor that is idle, at once. The threads are therefore
// kept: each waits for the next task once its own ends.

#include <functional>
#include <memory>

namespace concurrency {

class Task {
public:
    // Where the thread is woken. A thread woken while its waker goes on is often put on the
    // waker's processor and takes it from the waker, which then waits for the scheduler to move
    // it (milliseconds, with another processor idle). A task given alone, while its giver goes
    // on working and another processor is free or about to be, is therefore woken on another of
    // the giver's processors; tasks given several at once are left where the scheduler puts
    // them, which spreads them best.
    enum class Wake { anywhere, offGiversProcessor };

    // Runs `work` on a waiting thread (a new one when none waits), on the processors the
    // calling thread may use (its CPU set, through pthread_setaffinity_np on Linux).
    explicit Task(std::function<void()> work, Wake wake = Wake::anywhere);
    Task(Task&&) noexcept;
    Task& operator=(Task&&) noexcept;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    // Waits for the work to end, as get() does, leaving aside what it threw: no task outlives
    // what it was given.
    ~Task();

    // Waits for the work to end and throws again what it threw; once only.
    void get();

    struct State;

private:
    std::shared_ptr<State> state_;
};

// Makes threads until at least `count` wait for tasks, and waits until each has started: done
// ahead of the work (as a run starts, before its first steps go side by side), their start
// costs the steps nothing. Threads already waiting count: a later run makes none.
void keepThreadsWaiting(int count);

// Ends the threads that wait, once no task is left: before a process forks, so that its copy
// has no thread it lacks (later tasks make new ones).
void endWaitingThreads();

}  // namespace concurrency

// Work handed to the waiting threads: what it threw comes back, nothing outlives its Task, tasks
// that wait for one another all run, and each runs on the processors and at the priority of the
// thread that gave it; a process made by fork() has threads of its own.

#include "concurrency/task.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <latch>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "concurrency/worker_threads.h"

namespace {

int niceOfThisThread() {
    errno = 0;
    return getpriority(PRIO_PROCESS, id_t(gettid()));
}

}  // namespace

TEST(Task, GetThrowsWhatTheWorkThrewAndTheThreadServesTheNextTask) {
    concurrency::Task failing([] { throw std::runtime_error("unidade 0043"); });
    try {
        failing.get();
        FAIL() << "the failure was not thrown again";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "unidade 0043");
    }
    int value = 0;
    concurrency::Task next([&] { value = 7; });
    next.get();
    EXPECT_EQ(value, 7);
}

TEST(Task, GoingOutOfScopeWaitsForTheWorkEvenWhenGetIsNeverCalled) {
    std::atomic<bool> ended{false};
    {
        const concurrency::Task slow([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            ended = true;
        });
    }
    EXPECT_TRUE(ended);
    {
        // A failure nobody asks for is dropped with the task.
        const concurrency::Task failing([] { throw std::runtime_error("ignorada"); });
    }
}

TEST(Task, MoreTasksThanWaitingThreadsThatWaitForOneAnotherAllRun) {
    concurrency::keepThreadsWaiting(2);
    constexpr int count = 24;
    std::latch all(count);
    std::atomic<int> ran{0};
    std::vector<concurrency::Task> tasks;
    for (int k = 0; k < count; ++k)
        tasks.emplace_back([&] {
            all.arrive_and_wait();  // none ends before every one has started
            ++ran;
        });
    for (concurrency::Task& t : tasks) t.get();
    EXPECT_EQ(ran, count);
}

TEST(Task, RunsOnTheProcessorsOfTheThreadThatGaveIt) {
    cpu_set_t saved;
    ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
    int wanted = -1;
    for (int cpu = CPU_SETSIZE - 1; cpu >= 0 && wanted < 0; --cpu)
        if (CPU_ISSET(cpu, &saved)) wanted = cpu;
    // Threads that wait, made while every processor was allowed.
    concurrency::keepThreadsWaiting(4);
    std::thread giver([&] {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(wanted, &one);
        ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
        std::vector<int> seen(4, -1);
        {
            std::vector<concurrency::Task> tasks;
            for (int k = 0; k < 4; ++k) tasks.emplace_back([&, k] { seen[k] = sched_getcpu(); });
        }
        for (const int cpu : seen) EXPECT_EQ(cpu, wanted);
    });
    giver.join();
    // And a later task from a thread that may use them all is not held to that one.
    cpu_set_t later;
    concurrency::Task([&] { sched_getaffinity(0, sizeof later, &later); }).get();
    EXPECT_TRUE(CPU_EQUAL(&later, &saved));
}

// A test of the machine's scheduler as much as of the program: where a woken thread is placed
// depends on the kernel and on the load of the other processors, so it runs only when asked
// (INV_MACHINE_TESTS=1), on a machine kept quiet for it.
TEST(Task, StartsOnAnotherOfTheGiversProcessorsThanTheOneTheGiverGoesOnWorkingOn) {
    if (const char* on = std::getenv("INV_MACHINE_TESTS"); !on || std::string(on) != "1")
        GTEST_SKIP() << "teste da máquina: INV_MACHINE_TESTS=1 para executá-lo";
    cpu_set_t saved;
    ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
    std::vector<int> allowed;
    for (int cpu = 0; cpu < CPU_SETSIZE && allowed.size() < 2; ++cpu)
        if (CPU_ISSET(cpu, &saved)) allowed.push_back(cpu);
    if (allowed.size() < 2) GTEST_SKIP() << "one processor only";
    const auto pin = [](const std::vector<int>& cpus) {
        cpu_set_t set;
        CPU_ZERO(&set);
        for (const int cpu : cpus) CPU_SET(cpu, &set);
        return sched_setaffinity(0, sizeof set, &set) == 0;
    };
    const auto spinFor = [](std::chrono::microseconds time) {
        for (const auto until = std::chrono::steady_clock::now() + time;
             std::chrono::steady_clock::now() < until;) {
        }
    };
    concurrency::keepThreadsWaiting(2);
    // As when the units are read: the giver goes on working, and the other processor is busy
    // too as the task is given (the last unit's thread, ending), idle a moment later. Woken on
    // the giver's processor, the task would take it from the giver, which would then wait for
    // the scheduler to move it (milliseconds) with the other processor idle.
    std::atomic<int> round{-1};
    std::atomic<bool> over{false};
    std::thread other([&] {
        ASSERT_TRUE(pin({allowed[1]}));
        for (int seen = -1; !over;)
            if (const int r = round; r != seen) {
                seen = r;
                spinFor(std::chrono::microseconds(300));
            }
    });
    std::thread giver([&] {
        ASSERT_TRUE(pin(allowed));
        int onGiversProcessor = 0, rounds = 0;
        for (int r = 0; r < 60; ++r) {
            // The task's thread last ran where the giver waits for it: on the giver's processor.
            concurrency::Task([] {}).get();
            const int giverCpu = sched_getcpu();
            round = r;
            spinFor(std::chrono::microseconds(50));
            std::atomic<int> taskCpu{-1};
            cpu_set_t taskAllowed;
            concurrency::Task task(
                [&] {
                    sched_getaffinity(0, sizeof taskAllowed, &taskAllowed);
                    taskCpu = sched_getcpu();
                },
                concurrency::Task::Wake::offGiversProcessor);
            for (const auto until =
                     std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
                 taskCpu < 0 && std::chrono::steady_clock::now() < until;) {
            }
            task.get();
            if (sched_getcpu() != giverCpu) continue;  // the giver itself was moved meanwhile
            ++rounds;
            if (taskCpu == giverCpu) ++onGiversProcessor;
            // And it may use both, as its giver.
            EXPECT_EQ(CPU_COUNT(&taskAllowed), 2) << "round " << r;
            EXPECT_TRUE(CPU_ISSET(allowed[0], &taskAllowed) && CPU_ISSET(allowed[1], &taskAllowed))
                << "round " << r;
        }
        // Where both stay busy, the scheduler may still move the task there now and then, to
        // even out the processors' queues.
        EXPECT_GT(rounds, 0);
        EXPECT_LE(onGiversProcessor, rounds / 10) << "of " << rounds << " rounds";
    });
    giver.join();
    over = true;
    other.join();
}

TEST(Task, AThreadThatGaveWayDoesNotServeLaterTasksAtItsLowerPriority) {
    const int nice = niceOfThisThread();
    if (nice >= 19) GTEST_SKIP() << "this thread runs at the lowest priority already";
    concurrency::Task([] { concurrency::giveWayToOtherThreads(); }).get();
    for (int k = 0; k < 8; ++k) {
        int seen = 0;
        concurrency::Task([&] { seen = niceOfThisThread(); }).get();
        EXPECT_EQ(seen, nice);
    }
}

TEST(Task, AProcessMadeByForkRunsItsTasksOnThreadsOfItsOwn) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the thread sanitizer starts no thread in a copy of a process with threads";
#endif
    GTEST_FLAG_SET(death_test_style, "fast");
    concurrency::keepThreadsWaiting(2);  // the child has a copy of them, without the threads
    EXPECT_EXIT(
        {
            int value = 0;
            concurrency::Task([&] { value = 3; }).get();
            ::_exit(value);
        },
        testing::ExitedWithCode(3), "");
}

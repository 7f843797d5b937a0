#pragma once

// What the threads of a run ask of the operating system: the processors a thread may run on,
// the one it runs on, its scheduling priority, the C library's allocator and fork(). On Linux
// through sched_getaffinity, pthread_setaffinity_np, sched_getcpu, getpriority/setpriority on the
// thread's id, glibc's mallopt and pthread_atfork; elsewhere every thread may run anywhere at one
// priority, and the count of processors is std::thread::hardware_concurrency().

#include <array>
#include <cstdint>
#include <thread>

namespace concurrency {

// A set of processors by number (Linux's CPU set, up to 1 024 processors).
class ProcessorSet {
public:
    int count() const;
    bool contains(int processor) const;
    ProcessorSet without(int processor) const;
    bool operator==(const ProcessorSet&) const = default;

private:
    friend struct ProcessorSetAccess;
    std::array<std::uint64_t, 16> bits_{};
};

// The processors the calling thread may run on; false where the system does not tell.
bool processorsOfThisThread(ProcessorSet& into);

// Holds a thread to `processors`; false where the system refused it or has no such control.
bool holdThreadTo(std::thread& thread, const ProcessorSet& processors);
bool holdThisThreadTo(const ProcessorSet& processors);

// The processor the calling thread runs on now, or −1 where the system does not tell.
int processorOfThisThread();

// The processors this process may run on (a machine's share, not all it has): those of its
// CPU set on Linux, otherwise std::thread::hardware_concurrency(); at least one.
int usableProcessors();

// The calling thread's nice value (0 where threads have no priority of their own).
int priorityOfThisThread();

// The calling thread gives way to the process's other threads while they can use the
// processors: for work that only has to end before the run does, beside work that each later
// step waits for. Its nice value goes ten steps up (at most to 19; on Linux through setpriority
// on the thread's id, the nice value being the thread's own): a thread so lowered has about a
// tenth of a processor that a thread of normal priority wants too, and all of an idle one. It
// stays so until it ends (an unprivileged thread cannot take its priority back). Nothing where
// threads have no priority of their own.
void giveWayToOtherThreads();

// Sets glibc's allocator for many threads, once per process: each thread allocates from a heap
// of its own (an arena), which the library would otherwise enlarge a few pages at a time; every
// enlargement changes the process's memory map, and each such change stops every processor the
// process runs on (on a virtual machine, until each of them is scheduled again). With
// M_TOP_PAD at its largest a thread's heap is usable whole when it is made, and with
// M_MMAP_THRESHOLD at its largest blocks of up to 32 MB stay in the heaps rather than being
// mapped and unmapped one by one. Memory a run freed stays with the process for the next run.
// Nothing with another C library.
void prepareThreadHeaps();

// Calls `renew` in the child of every later fork() (pthread_atfork); nothing where there is no
// fork().
void onForkInChild(void (*renew)());

}  // namespace concurrency

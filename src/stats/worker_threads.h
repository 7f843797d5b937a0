#pragma once

// Independent pieces of a long computation run side by side, one thread each, while the calling
// thread keeps the user informed.

#include <functional>

namespace stats {

// At most so many threads: each holds its own page caches, allocator pool and the part it
// fills in memory (a million trees take about 300 MB on 16 threads, 270 MB on 6).
inline constexpr int maxWorkers = 16;

// Readies the C library's allocator for the threads of a run, once per process. Each thread
// allocates from a heap of its own, which the library would otherwise enlarge a few pages at a
// time; every enlargement changes the process's memory map, and each such change stops every
// processor the process runs on (on a virtual machine, until each of them is scheduled again):
// with many threads, thousands of them cost more than the work. A thread's heap is now made
// usable whole when it is created, and blocks of up to 32 MB stay in the heaps instead of being
// mapped and unmapped one by one. Memory a run freed stays with the process for the next run.
void prepareThreadHeaps();

// The calling thread gives way to the process's other threads while they can use the
// processors: for work that only has to end before the run does, beside work that each later
// step waits for. It stays so until it ends (a thread cannot take its priority back).
void giveWayToOtherThreads();

// The processors this process may run on (a machine's share, not all it has).
int usableProcessors();

// The threads for `tasks` independent tasks: `requested` if above 0, otherwise one per
// processor; at most maxWorkers, at most one per task, at least one.
int workerCount(int tasks, int requested = 0);

// Runs body(0) … body(count − 1), each on a thread of its own, and calls `poll` on the calling
// thread about every 30 ms while they run and once after they have all ended. The bodies catch
// their own failures; anything that still leaves a body (or `poll`) is thrown again here once
// every thread has ended.
void runWorkers(int count, const std::function<void(int)>& body, const std::function<void()>& poll);

}  // namespace stats

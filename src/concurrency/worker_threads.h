#pragma once

// Independent pieces of a long computation run side by side, one thread each, while the calling
// thread keeps the user informed.

#include <functional>

#include "concurrency/processors.h"

namespace concurrency {

// At most so many threads: each holds its own SQLite page caches, allocator arena and the
// part of the results it fills in memory, so that more threads cost memory faster than they
// save time (docs/desempenho.md).
inline constexpr int maxWorkers = 16;

// The threads for `tasks` independent tasks: `requested` if above 0, otherwise one per
// processor; at most maxWorkers, at most one per task, at least one.
int workerCount(int tasks, int requested = 0);

// Runs body(0) … body(count − 1), each on a thread of its own, and calls `poll` on the calling
// thread at a short interval while they run (for progress) and once after they have all ended. The bodies catch
// their own failures; anything that still leaves a body (or `poll`) is thrown again here once
// every thread has ended.
void runWorkers(int count, const std::function<void(int)>& body, const std::function<void()>& poll);

}  // namespace concurrency

#pragma once

// The schedule of a run on more than two threads: the units handed out in chunks of consecutive
// units, each chunk's records written into a part of the accumulation files.

#include <atomic>
#include <vector>

#include "stats/unit_accumulation.h"
#include "store/result_files.h"

namespace stats {

// On more threads the units of a run are handed out in chunks of consecutive units, in their
// order, to whichever thread is free: thread speeds and unit sizes vary, and small chunks keep
// the threads busy to the end. The last chunks shrink one after another (the last 2 × threads
// of them from a whole chunk to a fraction), so that the threads end their last chunks close
// together while the number of parts stays small. The records of a chunk go into a part of the
// files, which is then copied into them; the parts joined in their order hold the records in
// the order of the units. No chunk goes straight into the files: no part can be copied into a
// file before such a chunk's records, and with every other thread waiting on it the appends of
// calc.mdb, which come one after another and are most of a run's end on many processors, would
// start later.
struct Chunks {
    const int count;
    std::atomic<int> next{0};
    std::vector<Outcome> outcome;  // what each chunk gathered: calc totals, counts, refusals

    Chunks(int unitCount, int threads);
    int first(int j) const { return firsts_[size_t(j)]; }
    static int part(int j) { return j + 1; }
    int parts() const { return count; }
    static constexpr int chunksPerThread = 4;

private:
    std::vector<int> firsts_;  // the first unit of each chunk, and the number of units
};

// A thread takes chunk after chunk until none is left. When the chunk that follows the one it
// has read is still free, it takes it into the same part (the part of that chunk stays empty),
// so that a thread left a run of chunks while the others are held up fills one part for them,
// not one each. Otherwise it closes its part and appends the closed parts before it takes
// another chunk: a chunk it took before would wait for its appends, and the appends of every
// later part for that chunk. It stops at its first failure, or when a unit before the chunk it
// would take has failed; a failure to prepare or close a part is charged to the first unit of
// the part, so that a failure of a unit before it is told first.
void accumulateUnits(Accumulation& a, store::ResultFiles& files, Chunks& chunks, int k,
                     Outcome& out);

}  // namespace stats

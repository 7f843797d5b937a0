#pragma once

// The end of a run: the new result files completed (their parts appended, their indexes built,
// written to disk) side by side with the statistics.

#include <array>
#include <atomic>
#include <cstddef>
#include <vector>

#include "concurrency/task.h"
#include "store/result_files.h"

namespace stats {

// The accumulation files (calc.mdb, calc_fis.mdb, calc_am.mdb) are completed while the
// statistics are formed and written (a task waits for its work when it goes, so none outlives
// the files): one after another, the largest first, on a thread for each processor the
// statistics leave (at least one, at most one per file); the run's own thread takes those left
// once it has written the statistics. The indexes only have to be built before the run ends,
// while every later step waits for the statistics: where the thread shares the processor with
// them, the statistics go first.
class ResultFinishing {
public:
    // Starts the finishers of the accumulation files, on a run of `threads` threads.
    ResultFinishing(store::ResultFiles& files, int threads);
    ResultFinishing(const ResultFinishing&) = delete;
    ResultFinishing& operator=(const ResultFinishing&) = delete;

    // The threads the statistics may take meanwhile: those the finishers leave, at least one.
    int statisticsThreads() const;
    // Finishes the other files side by side, and the accumulation files left on this thread;
    // returns once every file is finished.
    void finishAll();

private:
    static constexpr std::array accumulationFiles_{
        store::ResultFile::Calc, store::ResultFile::CalcFis, store::ResultFile::CalcAm};
    store::ResultFiles& files_;
    const int threads_;
    const int finishers_;
    std::atomic<size_t> next_{0};
    std::vector<concurrency::Task> finishing_;

    void finishAccumulationFiles();
};

}  // namespace stats

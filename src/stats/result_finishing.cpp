#include "stats/result_finishing.h"

#include <algorithm>

#include "concurrency/processors.h"

namespace stats {

using concurrency::Task;

ResultFinishing::ResultFinishing(store::ResultFiles& files, int threads)
    : files_(files),
      threads_(threads),
      finishers_(std::clamp(threads - 1, 1, int(accumulationFiles_.size()))) {
    // The run's thread goes on with the statistics, and the units' threads are ending: a single
    // finisher is woken on another processor than the run's thread.
    for (int k = 0; k < finishers_; ++k)
        finishing_.emplace_back(
            [this, giveWay = threads == 1] {
                if (giveWay) concurrency::giveWayToOtherThreads();
                finishAccumulationFiles();
            },
            finishers_ == 1 ? Task::Wake::offGiversProcessor : Task::Wake::anywhere);
}

int ResultFinishing::statisticsThreads() const {
    return std::max(1, threads_ - finishers_);
}

void ResultFinishing::finishAccumulationFiles() {
    for (size_t k; (k = next_++) < accumulationFiles_.size();) files_.finish(accumulationFiles_[k]);
}

void ResultFinishing::finishAll() {
    for (store::ResultFile f :
         {store::ResultFile::Stat, store::ResultFile::CalcHa, store::ResultFile::Structure,
          store::ResultFile::Stock, store::ResultFile::Carbon})
        finishing_.emplace_back([this, f] { files_.finish(f); });
    finishAccumulationFiles();
    for (Task& f : finishing_) f.get();
}

}  // namespace stats

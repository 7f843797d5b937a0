#pragma once

// The schedule of a run on one or two threads: the units read side by side and their records
// written straight into the new accumulation files, in the order of the units.

#include <array>
#include <atomic>
#include <climits>
#include <cstddef>
#include <mutex>
#include <vector>

#include "stats/result_tables.h"
#include "stats/unit_accumulation.h"

namespace stats {

// On one or two threads every record goes straight into the new files, in the order of the
// units. The threads read the units side by side, each taking the next one, into a ring of
// slots; each file is written by one thread at a time from the units read so far, one after
// another in their order. calc.mdb's records are about half of the work: on two threads one
// writes them and the other calc_am.mdb's and calc_fis.mdb's, and each reads the next unit
// whenever its files hold every unit read, so that neither waits for a division of the reading
// fixed beforehand (the two threads' speeds differ from one run to the next). A file stays with
// its thread, its statement and the pages it is appending to in that processor's cache: a
// thread writes the other's files only when it has no unit to read (the ring is full, or every
// unit is read), since a file that changed threads at every unit would carry its pages from one
// processor's cache to the other's. No record is copied from a part, and a slot is read into
// again once every file holds the unit it held.
class UnitsInOrder {
public:
    static constexpr int maxThreads = 2;

    UnitsInOrder(Accumulation& a, store::ResultFiles& files, int threads)
        : a_(a), writers_(files, 0), slots_(slotCount), threads_(threads) {}

    // Thread k's part of the work, until every unit is in every file or, after a failure, every
    // step before it is done.
    void run(int k, Outcome& failure);
    // Every unit's counts, tally and calc totals, in the order of the units.
    Outcome& gathered() { return gathered_; }

private:
    // The files, in the order a unit's records are written to them on one thread.
    enum Step { Calc, CalcAm, CalcFis, stepCount };
    // Where calc.mdb's records are for a while more than half of the work, the reading thread
    // runs ahead by as many units as the ring holds and then waits: the ring is deep enough for
    // the two threads to seldom wait for each other, and each slot holds one unit's records in
    // memory (the waits and the memory by ring size: docs/desempenho.md).
    static constexpr int slotCount = 64;

    struct Slot {
        UnitRecords records;
        std::atomic<int> unit{-1};  // the unit whose records the slot holds
    };
    // Apart, what each thread changes at every unit: side by side in a cache line, calc.mdb's
    // count and calc_am.mdb's, each changed by its own thread, would pass between the
    // processors at every record written.
    static constexpr size_t cacheLine = 64;
    struct alignas(cacheLine) File {
        std::mutex writing;
        int next = 0;  // the next unit to write, while holding `writing`
        std::atomic<int> written{0};
    };

    Accumulation& a_;
    AccumulationWriters writers_;
    std::vector<Slot> slots_;
    const int threads_;
    std::array<File, stepCount> files_;
    Outcome gathered_;  // by the thread that writes calc_am.mdb
    alignas(cacheLine) std::atomic<int> nextRead_{0};
    // Counts the steps done, for a thread that found nothing to do to wait for the next one.
    alignas(cacheLine) std::atomic<unsigned> changes_{0};

    // A unit's steps: reading it (0), then its files (1 + Step). A step goes on while it comes
    // before the first step that failed, in the order of one thread through the units: so a
    // failure is told as that thread would tell it.
    alignas(cacheLine) std::atomic<long long> firstFailure_{LLONG_MAX};
    static long long order(int c, int step) { return (long long)c * (stepCount + 1) + step; }
    bool goesOn(int c, int step) const {
        return c < int(a_.units.size()) && order(c, step) < firstFailure_.load();
    }
    void fail(Outcome& failure, int c, int step) {
        noteFailure(a_, failure, c, step);
        lowerTo(firstFailure_, order(c, step));
    }
    bool slotFree(int c) const {
        for (const File& f : files_)
            if (f.written.load(std::memory_order_acquire) <= c - slotCount) return false;
        return true;
    }
    void tellChange() {
        changes_.fetch_add(1, std::memory_order_acq_rel);
        changes_.notify_all();
    }
    unsigned changes() const { return changes_.load(std::memory_order_acquire); }
    bool write(Step step, Outcome& failure);
    // Whether thread k writes the file first (see the class).
    bool owns(int k, Step step) const { return threads_ == 1 || (step == Calc) == (k == 0); }
    bool writeFiles(int k, bool own, Outcome& failure) {
        bool wrote = false;
        for (int step = 0; step < stepCount; ++step)
            if (owns(k, Step(step)) == own) wrote |= write(Step(step), failure);
        return wrote;
    }
};

}  // namespace stats

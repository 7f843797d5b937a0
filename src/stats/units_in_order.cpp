#include "stats/units_in_order.h"

namespace stats {

// Writes the file's records of the units read that follow those it holds, unless another
// thread is writing it.
bool UnitsInOrder::write(Step step, Outcome& failure) {
    File& f = files_[step];
    const std::unique_lock<std::mutex> lock(f.writing, std::try_to_lock);
    if (!lock.owns_lock()) return false;
    bool wrote = false;
    for (int c = f.next; goesOn(c, 1 + step); c = f.next) {
        Slot& slot = slots_[size_t(c % slotCount)];
        if (slot.unit.load(std::memory_order_acquire) != c) break;
        try {
            switch (step) {
                case Calc:
                    writeSpeciesSubUnits(slot.records, writers_.calc);
                    break;
                case CalcAm:
                    writeUnitRecords(slot.records, writers_.unit, writers_.unitPerHa);
                    gatherUnit(a_, c, slot.records, gathered_);
                    break;
                case CalcFis:
                    writeSpeciesPerHectare(slot.records, writers_.speciesPerHa);
                    break;
                case stepCount:
                    break;
            }
        } catch (...) {
            fail(failure, c, 1 + step);
            return true;
        }
        f.written.store(++f.next, std::memory_order_release);
        wrote = true;
    }
    return wrote;
}

void UnitsInOrder::run(int k, Outcome& failure) {
    Reading reading;
    const bool live = k == 0 && bool(a_.progress.trees);
    // After a failure the threads go on with the steps before it, which may fail first.
    for (;;) {
        const unsigned seen = changes();
        bool worked = writeFiles(k, true, failure);
        bool written = true;
        for (int step = 0; step < stepCount; ++step)
            written &= !goesOn(files_[size_t(step)].written.load(), 1 + step);
        if (written) break;
        if (int c = nextRead_.load();
            goesOn(c, 0) && slotFree(c) && nextRead_.compare_exchange_strong(c, c + 1)) {
            Slot& slot = slots_[size_t(c % slotCount)];
            try {
                readUnit(a_, c, slot.records, reading, live);
                slot.unit.store(c, std::memory_order_release);
                ++a_.finished;
            } catch (...) {
                fail(failure, c, 0);
            }
            worked = true;
        } else if (!worked) {
            worked = writeFiles(k, false, failure);
        }
        if (worked) {
            tellChange();
            continue;
        }
        // The other thread holds every file with records to write, or reads the unit that
        // every file waits for.
        changes_.wait(seen, std::memory_order_acquire);
    }
    // The other thread may wait for this one's last step.
    tellChange();
}

}  // namespace stats

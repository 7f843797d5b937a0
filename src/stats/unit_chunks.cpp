#include "stats/unit_chunks.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "stats/result_tables.h"

namespace stats {

namespace {

// Reads unit c and writes its records to one part of the files.
void accumulateUnit(Accumulation& a, int c, AccumulationWriters& w, Outcome& out, UnitRecords& r,
                    Reading& reading, bool live) {
    readUnit(a, c, r, reading, live);
    gatherUnit(a, c, r, out);
    writeSpeciesSubUnits(r, w.calc);
    writeUnitRecords(r, w.unit, w.unitPerHa);
    writeSpeciesPerHectare(r, w.speciesPerHa);
}

}  // namespace

Chunks::Chunks(int unitCount, int threads)
    : count(std::min(unitCount, threads * (chunksPerThread + 1))), outcome(size_t(count)) {
    const int tapered = std::min(count, 2 * threads);
    std::vector<double> ends;  // of each chunk, in whole chunks
    double total = 0;
    for (int j = 0; j < count; ++j)
        ends.push_back(total += std::min(1.0, double(count - j) / tapered));
    firsts_.push_back(0);
    for (int j = 1; j < count; ++j) {
        // At least one unit for each chunk, this one and those after it.
        const int at = int(std::llround(unitCount * ends[size_t(j) - 1] / total));
        firsts_.push_back(std::clamp(at, firsts_.back() + 1, unitCount - (count - j)));
    }
    firsts_.push_back(unitCount);
}

void accumulateUnits(Accumulation& a, store::ResultFiles& files, Chunks& chunks, int k,
                     Outcome& out) {
    Reading reading;
    UnitRecords records;
    std::unique_ptr<AccumulationWriters> w;
    int filling = 0;      // the part being filled
    int fillingFrom = 0;  // and its first unit
    bool joined = false;  // the chunk goes into the part of the one before
    for (int j = chunks.next++; j < chunks.count;) {
        const int first = chunks.first(j), end = chunks.first(j + 1);
        if (first > a.firstFailure) return;
        const int part = Chunks::part(j);
        try {
            if (joined) {
                files.closeParts(part);  // empty: its records go into the part being filled
            } else {
                files.createParts(part);
                w = std::make_unique<AccumulationWriters>(files, part);
                filling = part;
                fillingFrom = first;
            }
        } catch (...) {
            noteFailure(a, out, joined ? fillingFrom : first, 0);
            return;
        }
        Outcome& chunk = chunks.outcome[size_t(j)];
        for (int c = first; c < end; ++c) {
            if (c > a.firstFailure) return;
            try {
                accumulateUnit(a, c, *w, chunk, records, reading, k == 0 && bool(a.progress.trees));
            } catch (...) {
                noteFailure(a, out, c, 0);
                return;
            }
            ++a.finished;
        }
        if (int following = j + 1;
            following < chunks.count && chunks.next.compare_exchange_strong(following, j + 2)) {
            j = following;
            joined = true;
            continue;
        }
        try {
            w.reset();
            files.closeParts(filling);
            if (a.firstFailure == INT_MAX) files.appendClosedParts();
        } catch (...) {
            noteFailure(a, out, fillingFrom, 0);
            return;
        }
        joined = false;
        j = chunks.next++;
    }
}

}  // namespace stats

#include "stats/unit_accumulation.h"

#include <functional>

#include "measures/left_out_trees.h"
#include "store/database.h"
#include "store/record_lookup.h"

namespace stats {

namespace {

// The number of a tree, read again only for the message that stops the run.
QVariant treeNumber(store::Database& db, qint64 rowid) {
    return store::fieldOfRecord(db, QStringLiteral("0"), QStringLiteral("Nº"), rowid);
}

}  // namespace

void readUnit(Accumulation& a, int c, UnitRecords& r, Reading& reading, bool live) {
    // "Cancelar" stops the run at the next unit, while the units are still being read.
    if (a.progress.cancelled && a.progress.cancelled()) throw RunCancelled();
    const RunUnit& u = a.units[c];
    measures::UnitAccumulation& acc = reading.acc;
    measures::clearUnit(acc);
    measures::clearUnitBiomass(r.biomass);
    clearUnitCommercialTrees(r.commercial);
    r.refused.clear();
    TreeCounts& counts = r.counts;
    counts = {};
    qint64 read = 0;
    const int capAt = int(measures::accumulationFields().size());
    const auto counted = [&](long long records) {
        a.treesRead = 0;
        a.treeRecords = records;
    };
    reading.trees.read(
        u.file,
        [&](long long rowid, const store::FieldValue* values) {
            measures::TreeExamination e = measures::examineTree(values, reading.texts, a.subUnits);
            if (e.hasDapClass) ++counts.leftOut.withDapClass;
            if (e.gap != measures::TreeGap::None) {
                if (++counts.refused <= refusalsNamed) r.refused.push_back({rowid, std::move(e)});
            } else if (e.accumulated) {
                measures::accumulateTree(acc, e.tree, a.rules);
                measures::accumulateTreeBiomass(r.biomass, e.tree, values[capAt], values[capAt + 1],
                                                values[capAt + 2], *a.biomass);
                addCommercialTree(r.commercial, e.tree, values[capAt], *a.commercial);
                ++counts.accumulated;
                if (e.tree.volume == 0)
                    counts.leftOut.addNoVolume(
                        measures::noVolumeReason(store::variantOf(values[capAt + 1])));
            } else {
                counts.leftOut.add(measures::leftOutReason(e, store::variantOf(values[capAt]),
                                                           store::variantOf(values[capAt + 1]),
                                                           a.classes, measures::startupPi));
            }
            ++read;
            if (live) a.treesRead = read;
        },
        live ? std::function<void(long long)>(counted) : std::function<void(long long)>());
    counts.trees = read;
    packUnit(a.population, c, u, acc, r);
}

void gatherUnit(const Accumulation& a, int c, UnitRecords& r, Outcome& out) {
    TreeCounts& into = out.counts;
    const TreeCounts& from = r.counts;
    into.leftOut.add(from.leftOut);
    into.trees += from.trees;
    into.accumulated += from.accumulated;
    into.refused += from.refused;
    if (!r.refused.empty() && into.refusals.size() < refusalsNamed) {
        const RunUnit& u = a.units[c];
        store::Database unitDb(u.file);
        for (const RefusedTree& t : r.refused) {
            if (into.refusals.size() >= refusalsNamed) break;
            into.refusals << measures::treeGapLine(t.examination, u.trimmed,
                                                   treeNumber(unitDb, t.rowid), a.subUnits);
        }
    }
    tallyUnit(out.structure, c, r.tallied);
    out.biomass.push_back({c, std::move(r.biomass)});
    if (!r.commercial.species.empty()) {
        r.commercial.unit = c;
        out.commercial.push_back(std::move(r.commercial));
    }
    // Moved, not copied: the code and name share the text the reading thread decoded once
    // (Reading::texts), and a copy would change its count of users on this thread.
    out.calc.insert(out.calc.end(), std::make_move_iterator(r.calcTotals.begin()),
                    std::make_move_iterator(r.calcTotals.end()));
}

void noteFailure(Accumulation& a, Outcome& out, int c, int step) {
    out.failure = std::current_exception();
    out.failedUnit = c;
    out.failedStep = step;
    lowerTo(a.firstFailure, c);
}

}  // namespace stats

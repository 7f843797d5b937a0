#pragma once

// The records of one primary unit, packed by the thread that read it, and their writing into
// the accumulation tables (calc.mdb "0", calc_am.mdb "0" and "1", calc_fis.mdb "0").

#include <QString>
#include <QStringList>
#include <QStringView>
#include <span>
#include <vector>

#include "measures/accumulation.h"
#include "measures/biomass_accumulation.h"
#include "measures/class_totals.h"
#include "measures/left_out_trees.h"
#include "measures/tree_measures.h"
#include "stats/commercial_stock.h"
#include "stats/forest_structure.h"
#include "stats/run_refusals.h"
#include "stats/stat_tables.h"
#include "store/result_files.h"

namespace stats {

// A tree that cannot be accumulated, named once it is known to be among the first ones.
struct RefusedTree {
    qint64 rowid = 0;
    measures::TreeExamination examination;
};

// What the trees of units came to.
struct TreeCounts {
    measures::LeftOutTally leftOut;
    QStringList refusals;  // the first trees that cannot be accumulated, in the order read
    qint64 refused = 0;    // all of them
    qint64 trees = 0;
    qint64 accumulated = 0;
};

// A unit read and accumulated, packed by the thread that read it: what its records in the files
// are written from, and what the run gathers from it. Only the accumulators and the class tallies
// that are not 0 are kept (a calc.mdb "0" record holds one tree or a few in its 144), and the
// keys and names as their characters. On two threads the thread that writes a file is often not
// the one that read the unit, and what it reads goes from one processor's cache to the other's:
// the accumulation itself, mostly zeros, stays with the reading thread, and so do the names it
// decoded, whose counts of users a copy on the other processor would change.
struct UnitRecords {
    struct Text {
        int from = 0, length = 0;  // in chars
    };
    struct Numbers {
        int from = 0, end = 0;  // in numbers
    };
    struct Record {
        Text key, name;
        Numbers sums;
    };
    struct Kept : Record {  // a calc.mdb "0" record that stays after the totals
        measures::RecordTotals totals;
    };
    std::vector<char16_t> chars;
    std::vector<store::PlacedNumber> numbers;
    std::vector<ClassTrees> classes;
    std::vector<Kept> calc;
    std::vector<CalcTotal> calcTotals;      // of `calc`, taken by the thread that gathers
    std::vector<TalliedRecord> tallied;     // every calc.mdb "0" record, viewing `chars`, `classes`
    bool hasTrees = false;                  // calc_am.mdb has records of the unit
    bool unitKept = false;                  // calc_am.mdb "0" keeps its record
    Record unit, unitPerHa;                 // calc_am.mdb "0" and "1" (unitPerHa has no name)
    std::vector<Record> speciesPerHectare;  // calc_fis.mdb "0", those kept
    std::vector<RefusedTree> refused;       // the unit's first ones
    TreeCounts counts;                      // refusals not yet named
    measures::UnitBiomass biomass;          // per species and US, for carbono.mdb
    UnitCommercialTrees commercial;         // per species and US, for estoque.mdb

    Text text(QStringView s) {
        const Text t{int(chars.size()), int(s.size())};
        chars.insert(chars.end(), s.utf16(), s.utf16() + s.size());
        return t;
    }
    QStringView view(Text t) const { return QStringView(chars.data() + t.from, t.length); }
    Numbers sums(const measures::ClassQualitySums& s);
    std::span<const store::PlacedNumber> view(Numbers n) const {
        return std::span(numbers).subspan(size_t(n.from), size_t(n.end - n.from));
    }
};

// Packs unit c (`unit`, of the population `population`): its accumulation's records with their
// keys, and what the run gathers from it.
void packUnit(const QString& population, int c, const RunUnit& unit,
              const measures::UnitAccumulation& acc, UnitRecords& r);

// calc.mdb "0" with the class and quality totals (a record of no tree, basal area or volume
// was dropped).
void writeSpeciesSubUnits(const UnitRecords& r, store::ResultTableWriter& calc);
// calc_am.mdb "0" and "1".
void writeUnitRecords(const UnitRecords& r, store::ResultTableWriter& unit,
                      store::ResultTableWriter& perHa);
// calc_fis.mdb "0".
void writeSpeciesPerHectare(const UnitRecords& r, store::ResultTableWriter& speciesPerHa);

}  // namespace stats

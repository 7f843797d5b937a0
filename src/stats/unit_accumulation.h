#pragma once

// The reading of the primary units, which both schedules of a run share (units_in_order.h,
// unit_chunks.h): what a run shares while it accumulates, what a thread reads with, and what the
// units gathered in their order or the failure that stopped a thread.

#include <QString>
#include <atomic>
#include <climits>
#include <exception>
#include <vector>

#include "fielddata/processing_variables.h"
#include "measures/accumulation.h"
#include "measures/biomass_accumulation.h"
#include "measures/tree_measures.h"
#include "stats/carbon_statistics.h"
#include "stats/commercial_stock.h"
#include "stats/forest_structure.h"
#include "stats/processing_run.h"
#include "stats/run_refusals.h"
#include "stats/stat_tables.h"
#include "stats/unit_records.h"
#include "store/table_reader.h"

namespace stats {

// What a thread reads the units with: the statement's text, the codes and names it has
// decoded, and the accumulation of the unit it reads.
struct Reading {
    store::TableReader trees{QStringLiteral("0"),
                             measures::accumulationFields() + measures::leftOutFields(),
                             measures::biomassOptionalFields()};
    measures::TextCache texts;
    measures::UnitAccumulation acc;
};

// What a run shares while it accumulates.
struct Accumulation {
    const std::vector<RunUnit>& units;
    QString population;
    measures::AccumulationRules rules;
    const ProcessingProgress& progress;
    int subUnits = 0;                        // Nro_US: the US a tree may have
    fielddata::DapClasses classes;           // why a tree without a DAP class has none
    std::atomic<int> finished{0};            // units accumulated
    std::atomic<int> firstFailure{INT_MAX};  // the first unit, in the list, that failed
    std::atomic<qint64> treesRead{0};        // of the unit the first thread is reading
    std::atomic<qint64> treeRecords{0};
    const measures::BiomassRules* biomass = nullptr;  // each accumulated tree's biomass
    const CommercialRules* commercial = nullptr;      // which trees the commercial stock takes
};

// Lowers `first` to `at` unless another thread has lowered it further already.
template <typename T>
void lowerTo(std::atomic<T>& first, T at) {
    for (T seen = first; at < seen && !first.compare_exchange_weak(seen, at);) {
    }
}

// What the units gathered in their order: the calc totals of their units, their counts and
// the structure's tally; and what one thread leaves: the failure that stopped it (at which
// step of the unit, in the order the unit's files are written).
struct Outcome {
    std::vector<CalcTotal> calc;
    TreeCounts counts;
    StructureTally structure;
    std::vector<UnitBiomassSums> biomass;
    std::vector<UnitCommercialTrees> commercial;  // the units with commercial trees
    int failedUnit = INT_MAX;
    int failedStep = 0;
    std::exception_ptr failure;
};

// Reads unit c and accumulates its trees. Every tree that cannot be accumulated is counted and
// the first ones kept to be named (the run is refused once all are read); every tree left out
// is counted by why. `live`: the progress through the unit's trees is told.
void readUnit(Accumulation& a, int c, UnitRecords& r, Reading& reading, bool live);

// Adds what unit c came to, after the units before it: its counts, the structure's tally, its
// calc totals; the trees that cannot be accumulated are named while fewer than the first ones
// are.
void gatherUnit(const Accumulation& a, int c, UnitRecords& r, Outcome& out);

// Notes a failure of unit c at one of its steps (0: reading it; then its files in the order
// they are written) and lowers the run's first failure.
void noteFailure(Accumulation& a, Outcome& out, int c, int step);

}  // namespace stats

#pragma once

// What every sheet of an export reads about the population, read once: its variables as the
// boxes show the stored record, its primary units, and whether (and when) it was processed.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "fielddata/processing_variables.h"
#include "stats/class_means.h"
#include "stats/cluster_statistics.h"
#include "store/population.h"
#include "store/population_units.h"

namespace spreadsheet {

struct TreeCountEstimates;  // stored_results.h

struct ExportSource {
    store::Population population;
    fielddata::VariablesText variables;
    QStringList numbers;  // Número of every header of Cab_Amostra, as stored, in table order
    std::vector<store::PopulationUnit> units;  // the same headers with their tree databases
    // The statistics of stat.mdb hold a population record: the result sheets can be written.
    bool processed = false;
    QString tag;            // the key of that record (Pop_01)
    QDateTime processedAt;  // when the run put stat.mdb in place
    // The constants of the statistics for these units and variables; empty when the variables
    // as they stand do not allow them.
    std::optional<stats::RunConstants> constants;
    // The per-species class means of the last run (stored_results.h), formed for the first
    // sheet that shows them and kept for the next.
    mutable std::shared_ptr<const std::vector<stats::ClassMeans>> speciesMeans;
    // The statistics of the number of trees, of the population and per species
    // (stored_results.h), formed from one read of calc.mdb for the first sheet that shows them.
    mutable std::shared_ptr<const TreeCountEstimates> treeCounts;
    // Told by a long sheet how far it is (done of total); the export turns it into its progress.
    std::function<void(long long done, long long total)> sheetProgress;
};

// Reads the population (an existing population folder).
ExportSource readExportSource(const store::Population& population);

}  // namespace spreadsheet

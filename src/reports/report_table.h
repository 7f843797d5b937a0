#pragma once

// The records a report prints: one table of a population database, in table order or sorted by
// the fields the template names. Only the order of the records is kept in memory (their rowids);
// a record is read when it is printed, with the fields the template uses, so that a table of a
// hundred thousand records costs a few megabytes.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "stats/cluster_statistics.h"
#include "store/database.h"
#include "store/population.h"

namespace store {
class RowReader;
}

namespace reports {

struct ReportTable {
    QString databasePath;
    QString table;
    std::vector<store::Column> columns;
    std::vector<qint64> order;  // rowids of the printed records, in print order

    int column(const QString& field) const;  // -1 when there is none (case does not matter)
    int size() const { return int(order.size()); }

    // The k-th record: a value per column, those of `wanted` (column positions) read, the others
    // null. Not for two threads at once.
    void read(int k, const std::vector<int>& wanted, std::vector<QVariant>& row) const;

    std::shared_ptr<store::Database> db;

    // A read of many records in one snapshot of the file: a single shared lock instead of one per
    // record. Ends with the returned holder.
    std::shared_ptr<void> snapshot() const;

private:
    mutable std::shared_ptr<store::RowReader> reader_;
    mutable std::vector<int> readerFields_;
    mutable std::vector<QVariant> values_;
    mutable std::weak_ptr<void> snapshot_;
};

// Opens the table and puts its records in order, leaving out the placeholder record of a result
// table; the sort is stable, numbers compare as numbers, text as text. Throws a store::Error
// naming the file, the table or a sort field that does not exist.
ReportTable loadReportTable(const QString& databasePath, const QString& table,
                            const QStringList& order = {});

// What the reports show besides their table: the DAP classes of the processing variables and
// the sizes the statistics were taken on.
struct PopulationFacts {
    struct DapClass {
        double lower = 0, upper = 0;
        bool enabled = false;
    };
    std::array<DapClass, 12> classes{};
    int headers = -1;  // sample-unit headers of arboreal.mdb; -1 when unknown
    int nroUs = -1;    // secondary units per primary unit; -1 when unknown
    double areaPop = 0;
    QString areaNome;   // the population's name as the variables keep it
    double areaUs = 0;  // of a secondary unit, in hectares
    // Student's t of the last processing run and the degrees of freedom it was read at (the
    // population record of stat.mdb); -1 when the population was not processed.
    long long studentDegrees = -1;
    double studentT = 0;
    // The notes on the population's estimates of the last run: a negative lower limit, the
    // sampling fraction of a finite population (stats/estimate_notes.h).
    QStringList estimateNotes;
};

// Reads var.mdb, arboreal.mdb and stat.mdb of the folder; a file that is missing leaves its facts
// unknown (a report of another table must not fail for it).
PopulationFacts loadPopulationFacts(const store::Population& population);

// What the summary of a processed population adds: the trees counted (the unit totals of
// calc_am.mdb), the trees per hectare (their mean over the primary units) and the species of the
// statistics (stat.mdb); -1 where a file is missing or was not processed.
struct PopulationSummary {
    double trees = -1, treesPerHectare = -1;
    int species = -1;
};
PopulationSummary loadPopulationSummary(const store::Population& population, int primaryUnits);

// The statistics of the number of trees per hectare, which stat.mdb does not store: computed from
// the tree counts of calc.mdb "0" with the constants of the variables and the t the run stored.
// Empty when the population was not processed or its files or variables do not allow them.
std::optional<stats::MeasureStatistics> loadTreeCountStatistics(const store::Population& population,
                                                                const PopulationFacts& facts);

// The name of the number of trees in the names of the statistics fields ("x_Arv_ha", …).
inline const QString treeCountMeasure = QStringLiteral("Arv");

// The field `a` of the title table (titulo.mdb, table Tit), empty when it has no record.
QString headingLine(const store::Population& population);

}  // namespace reports

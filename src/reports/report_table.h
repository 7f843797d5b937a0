#pragma once

// The records a report prints: every field of one table of a population database, read once,
// in table order or sorted by the fields the template names.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <vector>

#include "store/database.h"

namespace reports {

struct ReportTable {
    QString databasePath;
    QString table;
    std::vector<store::Column> columns;
    std::vector<std::vector<QVariant>> rows;

    int column(const QString& field) const;  // -1 when there is none (case does not matter)
};

// Reads the whole table but the placeholder record of a result table; the sort is stable, numbers
// compare as numbers, text as text. Throws a store::Error naming the file, the table or a sort
// field that does not exist.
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
    // Student's t of the last processing run and the degrees of freedom it was read at (the
    // population record of stat.mdb); -1 when the population was not processed.
    long long studentDegrees = -1;
    double studentT = 0;
};

// Reads var.mdb, arboreal.mdb and stat.mdb of the folder; a file that is missing leaves its facts
// unknown (a report of another table must not fail for it).
PopulationFacts loadPopulationFacts(const QString& populationFolder);

// The field `a` of the title table (titulo.mdb, table Tit), empty when it has no record.
QString headingLine(const QString& populationFolder);

}  // namespace reports

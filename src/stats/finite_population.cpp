#include "stats/finite_population.h"

#include <QFileInfo>

#include "stats/cluster_statistics.h"
#include "store/database.h"
#include "store/error.h"
#include "store/population_db.h"
#include "store/table_scan.h"

namespace stats {

bool storedFinitePopulation(const store::Population& population) {
    const QString path = population.file(QStringLiteral("stat.mdb"));
    if (!QFileInfo(path).isFile()) return false;
    try {
        store::Database db(path);
        if (!db.hasTable(QStringLiteral("1")) ||
            db.table(QStringLiteral("1")).findColumn(finitePopulationField) < 0)
            return false;
        bool applied = false;
        store::scanTable(db, QStringLiteral("1"),
                         {QStringLiteral("sp_amo_fisio"), finitePopulationField},
                         [&](qint64, const std::vector<QVariant>& v) {
                             if (!v[0].toString().trimmed().isEmpty())
                                 applied = v[1].toDouble() != 0;
                         });
        return applied;
    } catch (const store::Error&) {
        return false;
    }
}

}  // namespace stats

#include "export/export_source.h"

#include <QFileInfo>

#include "stats/finite_population.h"
#include "stats/processing_screen.h"
#include "store/population_db.h"

namespace spreadsheet {

ExportSource readExportSource(const store::Population& population) {
    ExportSource s;
    s.population = population;
    s.variables = fielddata::storedVariables(population);
    s.numbers = stats::sampleUnitNumbers(population);
    s.units = store::populationUnits(population, s.numbers);
    const QString statPath = population.file(QStringLiteral("stat.mdb"));
    if (QFileInfo::exists(statPath)) {
        store::Database stat(statPath);
        if (stat.hasTable(QStringLiteral("1")))
            store::scanTable(stat, QStringLiteral("1"), {QStringLiteral("sp_amo_fisio")},
                             [&](qint64, const std::vector<QVariant>& v) {
                                 const QString key = v[0].toString();
                                 if (!s.processed && !key.trimmed().isEmpty()) {
                                     s.processed = true;
                                     s.tag = key;
                                 }
                             });
        s.processedAt = QFileInfo(statPath).lastModified();
    }
    try {
        s.constants =
            stats::runConstants(s.numbers.size(), fielddata::processingVariables(s.variables),
                                stats::storedFinitePopulation(population));
    } catch (const store::Error&) {
        s.constants.reset();
    }
    return s;
}

}  // namespace spreadsheet

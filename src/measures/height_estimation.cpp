#include "measures/height_estimation.h"

#include <QFileInfo>
#include <QStringList>
#include <limits>

#include "measures/height_relation.h"
#include "store/error.h"

namespace measures {

HeightEstimator::HeightEstimator(const store::HeightFits& stored) {
    for (const store::HeightFitRecord& r : stored.fits) {
        if (!r.chosen || !r.problem.isEmpty()) continue;
        const std::optional<models::HeightModel> model = models::heightModelNamed(r.model);
        if (!model)
            throw store::Error(QStringLiteral("O ajuste do grupo \"%1\" em hipsometria.mdb tem "
                                              "um modelo desconhecido: \"%2\".")
                                   .arg(r.group, r.model));
        fits_.insert(r.group.trimmed(), {*model, r.b0, r.b1, r.b2, r.meyer});
    }
}

std::optional<HeightEstimate> HeightEstimator::estimate(const QString& code, double d) const {
    const QString group = code.trimmed();
    auto it = group.isEmpty() ? fits_.constEnd() : fits_.constFind(group);
    if (it == fits_.constEnd()) it = fits_.constFind(populationGroup);
    if (it == fits_.constEnd()) return std::nullopt;
    const std::optional<double> h = models::estimateHeight(*it, d);
    if (!h || *h > double(std::numeric_limits<float>::max())) return std::nullopt;
    return HeightEstimate{static_cast<float>(*h), it.key(), it->model};
}

HeightEstimator populationHeightEstimator(const store::Population& population) {
    return HeightEstimator(store::readHeightFits(population));
}

void countEstimate(EstimateCounts& counts, const HeightEstimate& estimate) {
    ++counts[estimate.group + u'|' + models::heightModelName(estimate.model)];
}

namespace {

std::vector<store::HeightEstimateCount> countRows(const EstimateCounts& counts,
                                                  const QString& unit) {
    std::vector<store::HeightEstimateCount> rows;
    for (const auto& [key, trees] : counts)
        rows.push_back({key.section(u'|', 0, 0), key.section(u'|', 1), trees, unit});
    return rows;
}

}  // namespace

void storeEstimateCounts(const store::Population& population, const UnitEstimateCounts& counts) {
    std::vector<store::HeightEstimateCount> rows;
    for (const auto& [unit, unitCounts] : counts) {
        const auto unitRows = countRows(unitCounts, unit);
        rows.insert(rows.end(), unitRows.begin(), unitRows.end());
    }
    store::writeHeightEstimateCounts(population, rows);
}

void storeUnitEstimateCounts(const store::Population& population, const QString& unitPath,
                             const EstimateCounts& counts) {
    const QFileInfo unit(unitPath);
    store::writeUnitHeightEstimateCounts(population, unit.completeBaseName(),
                                         countRows(counts, unit.completeBaseName()));
}

EstimateCounts totalEstimateCounts(const UnitEstimateCounts& counts) {
    EstimateCounts total;
    for (const auto& [unit, unitCounts] : counts)
        for (const auto& [key, trees] : unitCounts) total[key] += trees;
    return total;
}

EstimateCounts storedEstimateCounts(const store::Population& population) {
    EstimateCounts counts;
    for (const store::HeightEstimateCount& c : store::readHeightEstimateCounts(population))
        counts[c.group + u'|' + c.model] += c.trees;
    return counts;
}

QString estimateSummary(const EstimateCounts& counts) {
    qint64 total = 0;
    QStringList parts;
    for (const auto& [key, trees] : counts) {
        total += trees;
        const QString group = key.section(u'|', 0, 0);
        const auto model = models::heightModelNamed(key.section(u'|', 1));
        parts << QStringLiteral("%1 com %2 (%3)")
                     .arg(trees)
                     .arg(model ? models::heightModelTitle(*model) : key.section(u'|', 1), group);
    }
    if (total == 0) return QStringLiteral("nenhuma altura estimada");
    return QStringLiteral("%1 %2: %3")
        .arg(total)
        .arg(total == 1 ? QStringLiteral("altura estimada") : QStringLiteral("alturas estimadas"))
        .arg(parts.join(QStringLiteral(", ")));
}

}  // namespace measures

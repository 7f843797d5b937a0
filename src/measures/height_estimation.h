#pragma once

// The estimated heights of the trees whose commercial height was not measured, from the
// population's chosen height–diameter fits (hipsometria.mdb): a tree with a code, a
// circumference and a quality but no height gets the height of its species' fit, or of the
// population's ("*") when its species has none. The estimate is kept in the tree record's own
// field "H_Est", apart from the typed "H_Com", which it never changes.

#include <QHash>
#include <QString>
#include <map>
#include <optional>

#include "models/height_models.h"
#include "store/height_fits_file.h"
#include "store/population.h"

namespace measures {

// The field of the tree table that holds an estimated height (m), added to a unit's table made
// before it existed when the unit is recalculated with fits; empty for a measured tree.
inline const QString estimatedHeightField = QStringLiteral("H_Est");

struct HeightEstimate {
    float height = 0;  // m, as the single-precision field holds it
    QString group;     // the group whose fit gave it
    models::HeightModel model = models::HeightModel::Curtis;
};

class HeightEstimator {
public:
    HeightEstimator() = default;
    // The chosen fits that could be made; a record naming no model is told (store::Error).
    explicit HeightEstimator(const store::HeightFits& stored);

    // No chosen fit: nothing is estimated (the models were removed, or never fitted).
    bool empty() const { return fits_.isEmpty(); }

    // The estimate for a tree of this code (as stored; blanks around it ignored) at DAP `d`;
    // nothing when neither its species nor the population has a chosen fit, or the fit gives
    // no positive height at that diameter.
    std::optional<HeightEstimate> estimate(const QString& code, double d) const;

private:
    QHash<QString, models::HeightCoefficients> fits_;  // by group
};

// The estimator of the population's stored fits (empty without hipsometria.mdb).
HeightEstimator populationHeightEstimator(const store::Population& population);

// How many heights were estimated with which fit: "group|model" → trees.
using EstimateCounts = std::map<QString, qint64>;
// The counts by unit (the unit file's name without ".mdb"), kept in hipsometria.mdb
// ("Estimativas") by the recalculation, replacing every count there.
using UnitEstimateCounts = std::map<QString, EstimateCounts>;
void storeEstimateCounts(const store::Population& population, const UnitEstimateCounts& counts);
// One unit's counts replaced after "Cálculos" of that unit alone (the unit file at `unitPath`).
void storeUnitEstimateCounts(const store::Population& population, const QString& unitPath,
                             const EstimateCounts& counts);
// The population's counts: every unit's added up.
EstimateCounts storedEstimateCounts(const store::Population& population);
// Every unit's counts added up.
EstimateCounts totalEstimateCounts(const UnitEstimateCounts& counts);
void countEstimate(EstimateCounts& counts, const HeightEstimate& estimate);
// "37 alturas estimadas: 25 com Parabólico (AAA), 12 com Prodan (*)"; or "nenhuma altura
// estimada" when there were none.
QString estimateSummary(const EstimateCounts& counts);

}  // namespace measures

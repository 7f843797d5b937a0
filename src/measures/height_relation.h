#pragma once

// The population's height–diameter relation: the trees whose commercial height was measured,
// grouped by species (a species with at least `minimum` measured heights has its own models,
// every other tree the population's, group "*"), every model fitted to every group, the
// chosen one marked (the lowest Syx %, or the model the user forces), and the fits kept in
// hipsometria.mdb with the options used, for the recalculation to estimate the missing heights.

#include <QString>
#include <optional>
#include <vector>

#include "models/height_models.h"
#include "store/height_fits_file.h"
#include "store/population.h"

namespace measures {

// The group of the population's own fits.
inline const QString populationGroup = QStringLiteral("*");

// A tree of the population with a code and a circumference: DAP in cm, the measured height in
// m (0 when none was measured).
struct HeightTree {
    QString code;  // trimmed
    double d = 0;
    double h = 0;
};

// Every tree with a code and a circumference > 0 of every unit of the population, in unit and
// table order. Units whose file is missing are skipped (the recalculation tells them).
std::vector<HeightTree> populationHeightTrees(const store::Population& population, double pi);

struct HeightFitOptions {
    std::optional<models::HeightModel> forced;  // the model of every group, when forced
    int minimum = 20;                           // measured heights for a species' own models
};

struct HeightGroup {
    QString group;                        // species code, or "*"
    std::vector<models::HeightFit> fits;  // one per model, in the order of models::heightModels
    int chosen = -1;                      // the fit used; -1 when none could be made
};

// The species groups in code order, then "*" (every measured tree of the population).
std::vector<HeightGroup> fitHeightGroups(const std::vector<HeightTree>& trees,
                                         const HeightFitOptions& options);

// The records of hipsometria.mdb for these groups and options ("modelo", "minimo").
store::HeightFits heightFitsRecords(const std::vector<HeightGroup>& groups,
                                    const HeightFitOptions& options);

// The options stored with the fits; the defaults where none are stored. A stored model name
// that is no model is told (store::Error).
HeightFitOptions storedHeightFitOptions(const store::HeightFits& stored);

// Marks `model` as the chosen fit of `group` in the stored fits (the user's choice in the
// window); false, with nothing changed, when that group has no fit of that model that could
// be made.
bool chooseHeightFit(store::HeightFits& stored, const QString& group, models::HeightModel model);

}  // namespace measures

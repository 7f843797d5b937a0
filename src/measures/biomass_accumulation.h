#pragma once

// The biomass of the trees of one sample unit summed per species and secondary unit, as the
// processing run reads them: every tree the run accumulates (accumulation.h) also adds its
// above-ground biomass (tree_biomass.h) to the sum of its species in its secondary unit. The
// statistics of the biomass, the carbon and the CO₂e are formed from these sums
// (stats/carbon_statistics.h).

#include <QHash>
#include <QString>
#include <utility>
#include <vector>

#include "fielddata/carbon_variables.h"
#include "measures/accumulation.h"
#include "measures/height_estimation.h"
#include "measures/tree_biomass.h"
#include "store/table_reader.h"

namespace measures {

// What the biomass of a tree needs besides the tree.
struct BiomassRules {
    fielddata::CarbonVariables variables;
    WoodDensities densities;
};

// The sums of one unit, species in the order of their first tree.
struct UnitBiomass {
    struct SubUnit {
        int us = 0;
        double agb = 0;  // kg, summed tree by tree in the order read
    };
    struct Species {
        QString code;                   // as stored
        QString name;                   // Nome_Vulgar of its first tree
        std::vector<SubUnit> subUnits;  // in the order of their first tree
        qint64 trees = 0;
        qint64 defaultDensity = 0;         // trees whose species has no density in the register
        WoodDensities::Density density{};  // looked up once, for the species' first tree
    };
    std::vector<Species> species;
    qint64 withoutHeight = 0;    // trees the equation needs a height for and that have none
    qint64 estimatedHeight = 0;  // trees it took at their estimated height (H_Est)
    QHash<QString, int> index;   // code → position in `species`
};

void clearUnitBiomass(UnitBiomass& unit);

// The optional field of the tree table the biomass reads besides the accumulation's: the
// estimated height (H_Est), null in unit files never recalculated with height fits.
const QStringList& biomassOptionalFields();

// Adds the biomass of an accumulated tree, whose CAP (cm), H_Com and H_Est (m) are `cap`,
// `height` and `estimatedHeight` as the run read them; the height is the measured one where
// there is one, else the estimate (biomassHeight). A tree whose biomass cannot be computed (no
// height where the equation takes one) adds 0 and is counted in `withoutHeight`.
void accumulateTreeBiomass(UnitBiomass& unit, const AccumulatedTree& tree,
                           const store::FieldValue& cap, const store::FieldValue& height,
                           const store::FieldValue& estimatedHeight, const BiomassRules& rules);

// The biomass of a tree (kg) from its CAP and height as plain numbers: the diameter is that of
// the tree measures (CAP / pi in single precision), the height in single precision as its
// field holds it. NaN when it cannot be computed.
double treeBiomassOfCap(double cap, double height, double density,
                        const fielddata::CarbonVariables& v);

}  // namespace measures

#include "measures/biomass_accumulation.h"

#include <cmath>
#include <limits>

#include "measures/tree_measures.h"

namespace measures {

namespace {

double numberOf(const store::FieldValue& v) {
    switch (v.kind) {
        case store::FieldValue::Kind::Whole:
            return double(v.whole);
        case store::FieldValue::Kind::Real:
            return v.real;
        case store::FieldValue::Kind::Text: {
            bool ok = false;
            const double d = store::variantOf(v).toDouble(&ok);
            return ok ? d : std::numeric_limits<double>::quiet_NaN();
        }
        default:
            return std::numeric_limits<double>::quiet_NaN();
    }
}

}  // namespace

void clearUnitBiomass(UnitBiomass& unit) {
    unit.species.clear();
    unit.index.clear();
    unit.withoutHeight = 0;
    unit.estimatedHeight = 0;
}

const QStringList& biomassOptionalFields() {
    static const QStringList fields{estimatedHeightField};
    return fields;
}

double treeBiomassOfCap(double cap, double height, double density,
                        const fielddata::CarbonVariables& v) {
    if (!(cap > 0)) return std::numeric_limits<double>::quiet_NaN();
    // The height as the single-precision field holds it, as the recalculation takes it for the
    // volume and the sheet "Árvores" shows it.
    return treeBiomass(diameter(static_cast<float>(cap), startupPi),
                       double(static_cast<float>(height)), density, v);
}

void accumulateTreeBiomass(UnitBiomass& unit, const AccumulatedTree& tree,
                           const store::FieldValue& cap, const store::FieldValue& height,
                           const store::FieldValue& estimatedHeight, const BiomassRules& rules) {
    auto it = unit.index.constFind(tree.code);
    int at = 0;
    if (it == unit.index.constEnd()) {
        at = int(unit.species.size());
        unit.index.insert(tree.code, at);
        unit.species.push_back({tree.code, tree.name, {}, 0, 0, rules.densities.of(tree.code)});
    } else {
        at = *it;
    }
    UnitBiomass::Species& s = unit.species[size_t(at)];
    const WoodDensities::Density density = s.density;
    const double measured = numberOf(height);
    const double h = biomassHeight(measured, numberOf(estimatedHeight));
    double agb = treeBiomassOfCap(numberOf(cap), h, density.value, rules.variables);
    if (!std::isfinite(agb)) {
        ++unit.withoutHeight;
        agb = 0;
    } else if (rules.variables.usesHeight() && h != measured) {
        ++unit.estimatedHeight;
    }
    ++s.trees;
    if (density.isDefault) ++s.defaultDensity;
    for (UnitBiomass::SubUnit& u : s.subUnits)
        if (u.us == tree.us) {
            u.agb += agb;
            return;
        }
    s.subUnits.push_back({tree.us, agb});
}

}  // namespace measures

#pragma once

// The above-ground biomass of one tree (AGB, dry mass, kg) by the allometry the population
// chose (fielddata/carbon_variables.h), from its diameter at breast height D (cm, the DAP of
// measures/tree_measures.h), the wood density ρ of its species (g/cm³) and, where the equation
// takes it, its height H (m):
//   Chave et al. 2005, moist forest, without height:
//       AGB = ρ · exp(−1,499 + 2,148 · ln D + 0,207 · (ln D)² − 0,0281 · (ln D)³)
//   Chave et al. 2014, with the total height:
//       AGB = 0,0673 · (ρ · D² · H)^0,976
//   the user's equation of the Schumacher–Hall form:
//       AGB = b0 · D^b1 · H^b2 · ρ^b3
// Carbon = AGB × carbon fraction; CO₂e = carbon × 44/12.

#include <QHash>
#include <QString>
#include <cmath>

#include "fielddata/carbon_variables.h"
#include "fielddata/species_register.h"

namespace measures {

// The biomass in kg; NaN when the tree cannot be computed: D not above 0, or a height the
// equation takes that is not above 0 (or absent: NaN).
double treeBiomass(double dap, double height, double density, const fielddata::CarbonVariables& v);

// The height the equations with height take for a tree: its measured H_Com where one was typed
// (any height but 0, as the recalculation reads it), else the estimate of the population's
// height fits that the recalculation kept in H_Est. An absent value is NaN; NaN when neither.
inline double biomassHeight(double measured, double estimated) {
    return std::isnan(measured) || measured == 0 ? estimated : measured;
}

// The wood density of each species code of the register (Densidade), and the default for a
// code without one: the lookup of a tree.
class WoodDensities {
public:
    WoodDensities(const fielddata::SpeciesRegister& names, double defaultDensity)
        : names_(&names), default_(defaultDensity) {}

    struct Density {
        double value = 0;
        bool isDefault = false;  // the species has no density in the register
    };
    // The code as stored, else without its blanks (the register's own lookup).
    Density of(const QString& code) const {
        const fielddata::SpeciesNames* s = names_->find(code);
        if (s && s->density > 0) return {s->density, false};
        return {default_, true};
    }

private:
    const fielddata::SpeciesRegister* names_;
    double default_;
};

}  // namespace measures

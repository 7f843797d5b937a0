#pragma once

// The choices of a population for its above-ground biomass and carbon, kept as population options
// (var.mdb "Opcoes", store/population_options.h):
//   "alometria_biomassa"  the allometry: "chave2005" (Chave et al. 2005, moist forest, without
//                         height; the default), "chave2014" (Chave et al. 2014, with the total
//                         height), "usuario" (the user's equation AGB = b0 · D^b1 · H^b2 · ρ^b3);
//   "densidade_padrao"    the wood density (g/cm³) of a species the register gives none: 0,60;
//   "fracao_carbono"      the carbon fraction of the dry biomass: 0,47 (IPCC 2006);
//   "altura_total"        "1" when the height of the tree records (H_Com) is the total height of
//                         the tree, not a commercial height; only then can Chave 2014 be chosen;
//   "biomassa_b0" … "biomassa_b3"  the coefficients of the user's equation (AGB in kg, D in cm,
//                         H in m, ρ in g/cm³).

#include <QString>
#include <QStringList>
#include <array>

#include "store/population.h"

namespace fielddata {

enum class Allometry { Chave2005Moist, Chave2014, UserEquation };

inline constexpr double defaultWoodDensity = 0.60;     // g/cm³, tropical America
inline constexpr double defaultCarbonFraction = 0.47;  // IPCC 2006
inline constexpr double co2PerCarbon = 44.0 / 12.0;    // molar masses of CO₂ and C

struct CarbonVariables {
    Allometry allometry = Allometry::Chave2005Moist;
    double defaultDensity = defaultWoodDensity;
    double carbonFraction = defaultCarbonFraction;
    bool totalHeight = false;      // H_Com holds the total height
    std::array<double, 4> user{};  // b0, b1 (of D), b2 (of H), b3 (of ρ)

    // Whether the allometry takes the tree's height.
    bool usesHeight() const;
};

// The option names, as stored.
inline const QString allometryOption = QStringLiteral("alometria_biomassa");
inline const QString defaultDensityOption = QStringLiteral("densidade_padrao");
inline const QString carbonFractionOption = QStringLiteral("fracao_carbono");
inline const QString totalHeightOption = QStringLiteral("altura_total");
QString userCoefficientOption(int i);  // "biomassa_b0" … "biomassa_b3"

// The stored texts of the allometries ("chave2005", "chave2014", "usuario") and their names
// for the user ("Chave et al. 2005, floresta úmida, sem altura" …).
QString allometryKey(Allometry a);
QString allometryName(Allometry a);
// The allometry of a stored or typed key; throws a store::Error that lists the keys otherwise.
Allometry allometryOfKey(const QString& key);

// The equation written out, as reports and the summary show it.
QString allometryFormula(const CarbonVariables& v);

// What is wrong with the choices, in Portuguese; empty when they can be used: a density or a
// carbon fraction that is not above 0 (or a fraction above 1), Chave 2014 without the height
// declared total, a user equation whose b0 is not above 0 or whose numbers are not finite.
QString carbonVariablesProblem(const CarbonVariables& v);

// The population's choices (defaults for the options not stored). Throws a store::Error when
// a stored option cannot be read or the choices cannot be used (carbonVariablesProblem).
CarbonVariables readCarbonVariables(const store::Population& population);

// Stores every choice as its option, after checking it (a store::Error and nothing stored when
// carbonVariablesProblem() is not empty).
void storeCarbonVariables(const store::Population& population, const CarbonVariables& v);

}  // namespace fielddata

#pragma once

// The stratified estimates of a processing run, when the population's register of vegetation
// types (fisio.mdb "Geral") holds two or more strata and every header names one: per stratum h
// its n_h primary units, the mean per hectare, the variance between its primary units and the
// standard error; the weights W_h = A_h / A; the stratified mean Σ W_h·ȳ_h with its variance
// Σ W_h²·s²_h / n_h (times 1 − f_h with the finite-population correction), Satterthwaite's
// effective degrees of freedom, Student's t there, the 95 % limits, the sampling error and the
// totals over A = Σ A_h; the same means and totals per species; and the primary units the
// required sampling error of volume needs under proportional and Neyman allocation.
//
// The estimates are formed from the per-hectare values of each primary unit that the run
// already holds (no tree is read again): volume, basal area and trees of the unit over its
// sampled area.

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

#include "fielddata/strata_register.h"

namespace stats {

// Volume (m³/ha), basal area (m²/ha) and trees per hectare of one primary unit.
struct ClusterValues {
    double vol = 0, g = 0, n = 0;
};

// One species' values in the primary units where it was found.
struct SpeciesClusters {
    QString code;
    std::vector<std::pair<int, ClusterValues>> units;  // position in the list of units
};

struct StratifiedInput {
    std::vector<fielddata::Stratum> strata;  // the register, in its order
    QStringList sampleNumbers;               // the units as listed
    QStringList unitStrata;                  // the header's Fisionomia of each unit
    std::vector<ClusterValues> units;        // per unit (one without trees: all 0)
    std::vector<SpeciesClusters> species;
    double clusterArea = 0;         // the area of one primary unit, ha (Nro_US × Area_US)
    double populationArea = 0;      // Area_Pop, ha: only compared with Σ A_h
    bool finitePopulation = false;  // (1 − f_h), f_h = n_h × clusterArea / A_h
    double requiredError = 10;      // %, of the stratified mean of volume
};

// One of the three variables in a stratum.
struct StratumMeasure {
    double mean = 0;      // ȳ_h
    double variance = 0;  // s²_h between the primary units (divisor n_h − 1)
    double se = 0;        // √(s²_h / n_h × (1 − f_h))
};

struct StratumRecord {  // estratos.mdb "Estratos"
    QString name;
    double area = 0, weight = 0, f = 0;
    int n = 0;
    std::array<StratumMeasure, 3> measures;  // volume, basal area, trees
    std::vector<int> units;                  // its units' positions in the list of units
};

// The estimate of a mean per hectare with its 95 % interval and the totals over an area.
struct StratifiedRecord {  // estratos.mdb "Estratificada"
    QString variable;      // "Volume", "Área basal", "Árvores"
    double mean = 0, se = 0, df = 0, t = 0, lower = 0, upper = 0, errorPercent = 0;
    double total = 0, lowerTotal = 0, upperTotal = 0;
};

struct AllocationRecord {  // estratos.mdb "Alocacao"
    QString name;
    qint64 proportional = 0, neyman = 0;
};

struct SpeciesStratifiedRecord {  // estratos.mdb "Especies_Estratificada"
    QString code;
    double volHa = 0, gHa = 0, nHa = 0, volTotal = 0;
};

struct StratifiedResult {
    bool stratified = false;
    // Why the run is not stratified (one sentence a reason); empty when it is, and when the
    // register is empty (an inventory that was never stratified).
    QStringList refusals;
    QString areaNote;        // Σ A_h differs from Area_Pop
    double area = 0;         // A = Σ A_h
    double clusterArea = 0;  // ha of one primary unit: a unit's total over it is its value per ha
    std::vector<StratumRecord> strata;
    std::array<StratifiedRecord, 3> estimates;  // volume, basal area, trees
    std::vector<AllocationRecord> allocation;
    qint64 proportionalTotal = 0, neymanTotal = 0;  // Σ n_h of each allocation
    std::vector<SpeciesStratifiedRecord> species;   // in the byte order of the codes
};

inline const std::array<QString, 3> stratifiedVariables{
    QStringLiteral("Volume"), QStringLiteral("Área basal"), QStringLiteral("Árvores")};

StratifiedResult stratify(const StratifiedInput& in);

// One variable through the strata of a stratified result, the estimator every variable of the
// run goes through (volume, basal area and trees here; the biomass in stats/carbon_strata.h):
// per stratum the mean of its units' values per hectare, their variance and the standard error,
// and the stratified estimate with Satterthwaite's degrees of freedom, limits and totals over A.
struct VariableStrata {
    std::vector<StratumMeasure> strata;  // in the order of the result's strata
    StratifiedRecord stratified;
};
// `unitValues`: the value per hectare of every unit, in the order listed (those of the units in
// no stratum are not read).
VariableStrata estimateVariable(const StratifiedResult& r, const std::vector<double>& unitValues);

// One stratum on its own: its mean and standard error with Student's t at n_h − 1 degrees of
// freedom, the limits, the sampling error and the totals over A_h.
StratifiedRecord stratumEstimate(const StratumRecord& s, const StratumMeasure& m);

// Satterthwaite's effective degrees of freedom of Σ a_h·s²_h, a_h = W_h²(1 − f_h)/n_h:
// (Σ a_h s²_h)² / Σ (a_h s²_h)² / (n_h − 1); Σ (n_h − 1) when every term is 0. `measures` holds
// the variable's measure in each stratum, in their order.
double effectiveDegrees(const std::vector<StratumRecord>& strata,
                        const std::vector<StratumMeasure>& measures);

// The primary units in all for the half-width E·ȳ_st of the 95 % interval of the stratified
// mean of `measure`, with t at n − H degrees of freedom: the smallest n ≥ 2H with
// n ≥ t² (Σ W_h S_h)² / (d² + t² Σ W_h S²_h / N) (Neyman; proportional with Σ W_h S²_h in the
// numerator), d = E/100·ȳ_st, N = A / clusterArea with the finite-population correction and
// infinite without it.
qint64 allocationTotal(const StratifiedResult& r, int measure, bool neyman, double requiredError,
                       double clusterArea, bool finitePopulation);

}  // namespace stats

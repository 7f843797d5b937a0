#pragma once

// The biomass, carbon and CO₂e of a stratified run: the biomass of every primary unit over its
// area (Mg/ha) through the strata of the run (stats/stratified_estimates.h), by the same
// estimator as the volume there; per stratum its mean per hectare, standard error, t at
// n_h − 1, limits, sampling error and totals over A_h, and the stratified estimate for the
// population (Satterthwaite's degrees of freedom, totals over A = Σ A_h). Carbon and CO₂e are
// the biomass's estimates scaled by the carbon fraction and 44/12. Written to carbono.mdb,
// table "Estratos" (one record per stratum, then "*" for the stratified population; no record
// when the run is not stratified).

#include <QLocale>
#include <QString>
#include <QStringList>
#include <vector>

#include "stats/stratified_estimates.h"

namespace store {
class ResultFiles;
}

namespace stats {

struct CarbonStratum {
    QString name;  // the stratum's Fisionomia; "*" for the stratified population
    double area = 0;
    int n = 0;             // primary units
    StratifiedRecord agb;  // Mg/ha and Mg
};

struct CarbonStrata {
    bool stratified = false;
    std::vector<CarbonStratum> strata;  // in the register's order
    CarbonStratum population;           // "*"
};

// `unitAgb`: the biomass of every primary unit (Mg), in the order listed.
CarbonStrata stratifyCarbon(const StratifiedResult& strata, const std::vector<double>& unitAgb);

// carbono.mdb "Estratos" on the run's new file.
void writeCarbonStrata(store::ResultFiles& files, const CarbonStrata& strata,
                       double carbonFraction);

// The lines of the run's summary: each stratum's biomass per hectare and the stratified
// biomass, carbon and CO₂e; nothing when the run is not stratified.
QStringList carbonStrataSummary(const CarbonStrata& strata, double carbonFraction,
                                const QLocale& locale);

}  // namespace stats

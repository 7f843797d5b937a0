#pragma once

// The above-ground biomass (AGB), carbon and CO₂e of a processing run through the cluster
// design: the sums of every species in every secondary unit (measures/biomass_accumulation.h)
// give, per species and for all species together, the mean per hectare, its standard error, the
// 95 % limits with Student's t at n − 1 degrees of freedom (studentT95), the sampling error and
// the population totals with their limits, by the same estimator as the volume
// (computeStatistics). Carbon is the biomass times the carbon fraction and CO₂e the carbon
// times 44/12: their estimates are the biomass's scaled. Written to carbono.mdb: "Carbono"
// (one record per species, then "*" for all), "Subparcelas" (the totals of every secondary unit
// of the design), "Calculo" (the allometry and constants used), and "Estratos" (the estimates
// through the run's strata: stats/carbon_strata.h).

#include <QLocale>
#include <QString>
#include <QStringList>
#include <vector>

#include "fielddata/carbon_variables.h"
#include "measures/biomass_accumulation.h"
#include "stats/carbon_strata.h"
#include "stats/cluster_statistics.h"
#include "store/result_files.h"

namespace stats {

// One unit's sums, with the unit's position in the list of sample numbers.
struct UnitBiomassSums {
    int unit = 0;
    measures::UnitBiomass sums;
};

struct CarbonEstimate {
    QString code;  // "*" for all species
    QString name;  // Nome_Vulgar of the species' first tree; empty for "*"
    qint64 trees = 0;
    qint64 defaultDensity = 0;
    MeasureStatistics agb;  // Mg per secondary unit → Mg/ha and Mg
};

struct SubUnitBiomass {
    QString number;  // the sample number, trimmed
    int us = 0;
    double agb = 0;  // Mg
};

struct CarbonResults {
    fielddata::CarbonVariables variables;
    RunConstants constants;                // those of the run, with t = studentT95(n − 1)
    std::vector<CarbonEstimate> species;   // in the order of their codes
    CarbonEstimate population;             // "*"
    std::vector<SubUnitBiomass> subUnits;  // every US of every UP, in their order
    qint64 withoutHeight = 0;
    qint64 estimatedHeight = 0;   // trees the equation took at their H_Est
    std::vector<double> unitAgb;  // Mg of every primary unit, in the order listed
    CarbonStrata strata;          // through the run's strata (stratifyCarbon), when it has them

    double carbon(double agb) const { return agb * variables.carbonFraction; }
    double co2(double agb) const { return carbon(agb) * fielddata::co2PerCarbon; }
};

// The estimates from the units' sums (in the order of the units), for the run's constants.
CarbonResults computeCarbon(const std::vector<UnitBiomassSums>& units,
                            const QStringList& sampleNumbers, const RunConstants& constants,
                            const fielddata::CarbonVariables& variables);

// The records of carbono.mdb on its new file.
void writeCarbon(store::ResultFiles& files, const CarbonResults& results);

// The lines of the run's summary: the allometry, the trees with the default density, and the
// biomass, carbon and CO₂e per hectare with their limits and totals.
QStringList carbonSummaryLines(const CarbonResults& results, const QLocale& locale);
// The short line of the processing screen: the biomass per hectare and the trees with the
// default density.
QString carbonPanelLine(const CarbonResults& results, const QLocale& locale);

}  // namespace stats

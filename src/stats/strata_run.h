#pragma once

// The stratified part of a processing run: the register of vegetation types and the headers'
// strata read as the run starts, the estimates formed from the per-unit values the run's tally
// holds, and estratos.mdb written among the result files (its tables empty when the run is not
// stratified).

#include <QString>
#include <QStringList>

#include "stats/finite_population.h"
#include "stats/forest_structure.h"
#include "stats/stratified_estimates.h"
#include "store/population.h"
#include "store/result_files.h"

namespace stats {

// What the run reads before the units: the register (empty when the population has no
// fisio.mdb), each listed unit's stratum and the finite-population option.
struct StrataDesign {
    std::vector<fielddata::Stratum> strata;
    QStringList unitStrata;
    bool finitePopulation = false;
};

StrataDesign readStrataDesign(const store::Population& population,
                              const QStringList& sampleNumbers);

// The estimates from the tally of the units (volume, basal area and trees of each unit and
// each species in it over the unit's sampled area m × a).
StratifiedResult stratifiedRun(const StrataDesign& design, const QStringList& sampleNumbers,
                               const StructureTally& tally, const StructureDesign& structure,
                               double populationArea);

// The four tables of estratos.mdb on the run's new file.
void writeStratifiedResults(store::ResultFiles& files, const StratifiedResult& r);

// The lines the run's summary and the processing screen show: whether the run is stratified,
// and the stratified estimates or why there are none.
QStringList stratifiedSummary(const StratifiedResult& r);

}  // namespace stats

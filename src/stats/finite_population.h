#pragma once

// The correction for a finite population as a population keeps it: the option a run is started
// with, and what the last run applied (stat.mdb "1", field Pop_Finita), which every figure
// computed later from the stored results (the tree-count statistics of the reports and the
// workbook) must apply alike.

#include <QString>

#include "store/population.h"

namespace stats {

// The population option that applies the correction for a finite population ("1"/"0").
inline const QString finitePopulationOption = QStringLiteral("populacao_finita");

// Whether the last run of the population applied the correction: false
// when it was not processed, or by a version that did not record it.
bool storedFinitePopulation(const store::Population& population);

}  // namespace stats

#pragma once

// The processing of a population by the batch tool, as the processing screen does it: the
// screen's opening (the list of primary units and the heading line), the run with the stored
// variables and a progress bar, and a short summary of the population record in Portuguese.

#include <QString>
#include <QStringList>
#include <optional>

#include "stats/processing_run.h"
#include "store/population.h"

namespace lote {

// Opens the screen and runs the processing of `population` (an absolute folder), the
// sufficiency judged by `requiredError` (%); the correction for a finite population as
// `finitePopulation` says, or, without it, as the population's option "populacao_finita" keeps
// it (not applied by default).
stats::ProcessingSummary processPopulation(const store::Population& population,
                                           double requiredError = stats::defaultRequiredError,
                                           std::optional<bool> finitePopulation = std::nullopt);

// The summary lines: the trees read, accumulated, left out and without volume, Student's t
// with its degrees of freedom, mean volume and basal area per hectare with their 95 % limits,
// the sampling errors and the population totals, the notes on the sampling fraction and on
// negative lower limits, then the sufficiency of the sample for volume and the diversity.
QStringList summaryLines(const QString& areaNome, const stats::ProcessingSummary& summary);

}  // namespace lote

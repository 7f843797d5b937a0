#pragma once

// The sentences that go with the population's estimates wherever they are printed (the
// summary of `processar`, the processing screen, resumo.rpt, the workbook's "Resumo"): the
// sampling fraction of a finite population, and a lower confidence limit below zero.

#include <QString>
#include <QStringList>

#include "stats/cluster_statistics.h"
#include "stats/finite_population.h"

namespace stats {

// When n / N is above 5 % or the correction is applied: the sampling fraction and, when the
// run did not apply the correction, the sampling errors of volume and basal area it would give
// ("A fração amostral é de 25,00 % (10 de N = 40 unidades primárias): com a correção para
// população finita (1 − f) o erro de amostragem seria de 21,03 % no volume e 18,20 % na área
// basal. Para aplicá-la, marque \"População finita\" (no lote, processar --populacao-finita)."),
// or that it was applied. Empty otherwise.
QString finitePopulationNote(const RunConstants& c, const StatisticsRecord& population);

// One sentence per measure whose lower 95 % limit is below zero: the limit stays as computed,
// but the normal approximation does not hold for so small or so variable a sample.
QStringList negativeLimitNotes(const StatisticsRecord& population);

}  // namespace stats

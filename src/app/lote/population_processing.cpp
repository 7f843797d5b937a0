#include "population_processing.h"

#include "command.h"
#include "fielddata/number_parse.h"
#include "fielddata/processing_variables.h"
#include "measures/left_out_trees.h"
#include "stats/estimate_notes.h"
#include "stats/processing_screen.h"
#include "stats/strata_run.h"
#include "store/population_options.h"

namespace lote {

stats::ProcessingSummary processPopulation(const store::Population& population,
                                           double requiredError,
                                           std::optional<bool> finitePopulation) {
    const bool finite = finitePopulation.value_or(
        store::populationFlagOption(population, stats::finitePopulationOption, false));
    const fielddata::VariablesText variables = fielddata::storedVariables(population);
    const QStringList numbers = stats::openProcessingScreen(population, variables.areaNome);
    ProgressBar bar(QStringLiteral("Processando"));
    stats::ProcessingProgress progress;
    progress.unitStarted = [&](int position) {
        bar.setLabel(QStringLiteral("Processando UP %1").arg(numbers[position].trimmed()));
    };
    progress.units = [&](int percent) { bar.set(percent); };
    return stats::processPopulation(population, numbers, fielddata::processingVariables(variables),
                                    progress, requiredError, finite);
}

QStringList summaryLines(const QString& areaNome, const stats::ProcessingSummary& s) {
    const QLocale locale = fielddata::userLocale();
    const auto num = [&](double v, int decimals = 2) { return locale.toString(v, 'f', decimals); };
    const stats::RunConstants& c = s.constants;
    const auto measure = [&](const QString& what, const stats::MeasureStatistics& m,
                             const QString& unit) {
        return QStringLiteral(
                   "%1: %2 %3/ha em média (intervalo de confiança de 95 %: %4 a %5 "
                   "%3/ha); erro de amostragem de %6 %.")
            .arg(what, num(m.x_ha), unit, num(m.li_ha), num(m.ls_ha), num(m.le));
    };
    const auto total = [&](const QString& what, const stats::MeasureStatistics& m,
                           const QString& unit) {
        return QStringLiteral("%1: %2 %3 (de %4 a %5 %3).")
            .arg(what, num(m.T_m_ha, 0), unit, num(m.T_li_ha, 0), num(m.T_ls_ha, 0));
    };
    const stats::SufficiencyRecord& volume = s.structure.sufficiency[0];
    const stats::DiversityRecord& d = s.structure.diversity;
    QStringList lines = {
        stats::processingTitle(areaNome) + QStringLiteral(" (%1)").arg(s.populationKey),
        QStringLiteral("%1 unidades primárias de %2 unidades secundárias de %3 ha; %4 espécies.")
            .arg(s.units)
            .arg(num(c.m, 0), locale.toString(1 / c.perHectare))
            .arg(s.species),
        measures::treeCountLine(s.trees, s.accumulated, s.leftOut, locale),
        QStringLiteral("t de Student (%1 gl): %2")
            .arg(locale.toString(c.tDegrees), locale.toString(c.t, 'f', 4)),
        measure(QStringLiteral("Volume"), s.population.vol, QStringLiteral("m³")),
        measure(QStringLiteral("Área basal"), s.population.g, QStringLiteral("m²")),
        QStringLiteral("Totais da população (%1 ha):").arg(num(c.area, 0)),
        QStringLiteral("  ") +
            total(QStringLiteral("volume"), s.population.vol, QStringLiteral("m³")),
        QStringLiteral("  ") +
            total(QStringLiteral("área basal"), s.population.g, QStringLiteral("m²")),
        QStringLiteral("Suficiência amostral (E = %1 %, 95 %): volume %2 UP necessárias, %3 "
                       "medidas — %4.")
            .arg(locale.toString(volume.requiredError))
            .arg(volume.needed)
            .arg(volume.measured)
            .arg(volume.sufficient ? QStringLiteral("suficiente") : QStringLiteral("insuficiente")),
        QStringLiteral("Diversidade: %1 espécies, %2 árvores; Shannon H' = %3, Simpson C = %4, "
                       "Pielou J = %5.")
            .arg(d.s)
            .arg(locale.toString(d.n), num(d.h), num(d.c), num(d.j)),
    };
    // After the totals: the notes on the estimates.
    int at = 9;
    for (const QString& note : stats::negativeLimitNotes(s.population)) lines.insert(at++, note);
    if (const QString note = stats::finitePopulationNote(c, s.population); !note.isEmpty())
        lines.insert(at++, note);
    if (const QString line = measures::noVolumeLine(s.leftOut, locale); !line.isEmpty())
        lines.insert(3, line);
    lines << stats::commercialStockLine(s.stock, locale);
    if (!s.areaNote.isEmpty()) lines.insert(2, s.areaNote);
    // An inventory never stratified (an empty register of vegetation types) is told nothing.
    if (s.strata.stratified || !s.strata.refusals.isEmpty())
        lines << stats::stratifiedSummary(s.strata);
    lines << stats::carbonSummaryLines(s.carbon, locale);
    return lines;
}

}  // namespace lote

#include "stats/estimate_notes.h"

#include <QLocale>
#include <cmath>

#include "fielddata/number_parse.h"

namespace stats {

QString finitePopulationNote(const RunConstants& c, const StatisticsRecord& population) {
    if (!(c.populationUnits > 0)) return {};
    if (!c.finitePopulation && !(c.samplingFraction > finiteFractionNote)) return {};
    const QLocale locale = fielddata::userLocale();
    const QString fraction =
        QStringLiteral("A fração amostral é de %1 % (%2 de N = %3 unidades primárias)")
            .arg(locale.toString(c.samplingFraction * 100, 'f', 2), locale.toString(c.n),
                 locale.toString(c.populationUnits, 'f',
                                 c.populationUnits == std::floor(c.populationUnits) ? 0 : 2));
    if (c.finitePopulation)
        return fraction + QStringLiteral(
                              ": a correção para população finita (1 − f) foi aplicada à "
                              "variância da média e à suficiência amostral.");
    if (!(c.samplingFraction < 1))
        return fraction + QStringLiteral(
                              ": mais unidades medidas do que cabem na área; confira a área da "
                              "população e o tamanho das unidades.");
    const double k = finiteCorrectionFactor(c);
    return fraction +
           QStringLiteral(
               ", mais de 5 %: com a correção para população finita (1 − f) o erro de "
               "amostragem seria de %1 % no volume e %2 % na área basal. Para aplicá-la, "
               "marque \"População finita\" na tela de processamento (no lote, processar "
               "--populacao-finita).")
               .arg(locale.toString(population.vol.le * k, 'f', 2),
                    locale.toString(population.g.le * k, 'f', 2));
}

QStringList negativeLimitNotes(const StatisticsRecord& population) {
    QStringList notes;
    const auto note = [&](const MeasureStatistics& m, const QString& what) {
        if (m.li_ha < 0)
            notes << QStringLiteral(
                         "O limite inferior de confiança %1 é negativo: a aproximação normal do "
                         "intervalo "
                         "de confiança não vale para uma amostra tão pequena ou tão variável; o "
                         "valor é gravado como calculado.")
                         .arg(what);
    };
    note(population.vol, QStringLiteral("do volume"));
    note(population.g, QStringLiteral("da área basal"));
    return notes;
}

}  // namespace stats

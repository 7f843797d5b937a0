// alturas POP [--modelo NOME] [--minimo N] [--remover]: the height–diameter models fitted to
// the trees whose height was measured, per species with at least N measured heights and for
// the population ("*"), stored in hipsometria.mdb with the chosen fit of each group; the
// recalculation then estimates the heights that were not measured. --remover takes the fits
// away, and the next recalculation brings back the measures of the typed heights alone.

#include "command.h"
#include "measures/height_relation.h"
#include "measures/tree_measures.h"
#include "options.h"
#include "reports/number_format.h"
#include "workspace/template_copy.h"

namespace {

const QString name = QStringLiteral("alturas");

QString padded(const QString& text, int width, bool right) {
    return right ? text.rightJustified(width) : text.leftJustified(width);
}

// The fits as a table, one line per group and model, the chosen one marked.
QString fitsTable(const std::vector<measures::HeightGroup>& groups) {
    const QStringList head = {"Grupo", "Modelo", "n",       "b0",    "b1",
                              "b2",    "R² aj.", "Syx (m)", "Syx %", "Escolhido"};
    const std::vector<int> widths = {6, 17, 5, 14, 14, 14, 8, 8, 7, 9};
    const auto line = [&](const QStringList& cells) {
        QString out;
        for (int i = 0; i < cells.size(); ++i)
            out += (i ? QStringLiteral("  ") : QString()) +
                   padded(cells[i], widths[size_t(i)], i >= 2 && i < 9);
        return out.trimmed() + u'\n';
    };
    QString out = line(head);
    for (const measures::HeightGroup& g : groups)
        for (int i = 0; i < int(g.fits.size()); ++i) {
            const models::HeightFit& f = g.fits[size_t(i)];
            const QString model = models::heightModelTitle(f.coefficients.model);
            if (!f.ok) {
                out += line({g.group, model, QString::number(f.n)}).chopped(1) +
                       QStringLiteral("  não ajustado: %1\n").arg(f.problem);
                continue;
            }
            const bool three = models::heightModelParameters(f.coefficients.model) == 3;
            out += line({g.group, model, QString::number(f.n),
                         reports::brazilianNumber(f.coefficients.b0, 8),
                         reports::brazilianNumber(f.coefficients.b1, 8),
                         three ? reports::brazilianNumber(f.coefficients.b2, 8) : QString(),
                         reports::brazilianNumber(f.quality.r2Adjusted, 4),
                         reports::brazilianNumber(f.quality.syx, 3),
                         reports::brazilianNumber(f.quality.syxPercent, 2),
                         i == g.chosen ? QStringLiteral("sim") : QString()});
        }
    return out;
}

int run(const QStringList& given) {
    QStringList args = given;
    const bool remove = args.removeAll(QStringLiteral("--remover")) > 0;
    const lote::Arguments a =
        lote::splitArguments(args, {QStringLiteral("--modelo"), QStringLiteral("--minimo")});
    if (!a.problem.isEmpty()) return lote::usageError(name, a.problem);
    if (a.positional.size() != 1)
        return lote::usageError(name, a.positional.isEmpty()
                                          ? QStringLiteral("Falta a pasta da população.")
                                          : QStringLiteral("Argumentos demais."));
    if (remove && !a.options.isEmpty())
        return lote::usageError(
            name, QStringLiteral("--remover não se combina com --modelo ou --minimo."));
    measures::HeightFitOptions options;
    if (a.options.contains(QStringLiteral("--modelo"))) {
        options.forced = models::heightModelNamed(a.options.value(QStringLiteral("--modelo")));
        if (!options.forced)
            return lote::usageError(name, QStringLiteral("Modelo desconhecido: %1 (%2).")
                                              .arg(a.options.value(QStringLiteral("--modelo")),
                                                   models::heightModelNames()));
    }
    if (a.options.contains(QStringLiteral("--minimo"))) {
        bool ok = false;
        options.minimum = a.options.value(QStringLiteral("--minimo")).toInt(&ok);
        if (!ok || options.minimum < 1)
            return lote::usageError(
                name, QStringLiteral("O mínimo de alturas por espécie deve ser um número inteiro "
                                     "maior que 0: %1.")
                          .arg(a.options.value(QStringLiteral("--minimo"))));
    }
    return lote::guarded([&] {
        const store::Population population = lote::populationArgument(a.positional[0]);
        if (remove) {
            store::removeHeightFits(population);
            lote::printOut(
                QStringLiteral("Relações hipsométricas removidas. Recalcule a população "
                               "(recalcular) para voltar às alturas medidas."));
            return lote::ok;
        }
        const std::vector<measures::HeightTree> trees =
            measures::populationHeightTrees(population, measures::startupPi);
        const std::vector<measures::HeightGroup> groups = measures::fitHeightGroups(trees, options);
        store::writeHeightFits(population, measures::heightFitsRecords(groups, options));
        // A population made before the report existed receives it.
        workspace::provideReportTemplate(lote::appFolder(), population,
                                         QStringLiteral("hipsometria.rpt"));
        qint64 measured = 0;
        for (const measures::HeightTree& t : trees) measured += t.h > 0 ? 1 : 0;
        QString text = fitsTable(groups);
        text += QStringLiteral(
                    "\n%1 árvores com altura medida, %2 sem altura; %3 grupos "
                    "(espécies com pelo menos %4 alturas e a população, \"*\").")
                    .arg(measured)
                    .arg(qint64(trees.size()) - measured)
                    .arg(groups.size())
                    .arg(options.minimum);
        if (groups.back().chosen < 0)
            text += QStringLiteral(
                "\nNenhum modelo pôde ser ajustado à população: as árvores "
                "sem altura de espécies sem modelo próprio ficam sem altura.");
        text += QStringLiteral(
            "\nAjustes gravados em hipsometria.mdb; recalcule a população "
            "(recalcular) para estimar as alturas.");
        lote::printOut(text);
        return lote::ok;
    });
}

const lote::Registration reg{
    {name, QStringLiteral("alturas POP [--modelo NOME] [--minimo N] [--remover]"),
     QStringLiteral("ajusta as relações hipsométricas (curtis, stoffels, henricksen, parabolico, "
                    "prodan, chapman) às alturas medidas e as grava em hipsometria.mdb"),
     run}};

}  // namespace

// grafico POP NÚMERO --saida ARQUIVO.png: the volume chart of a sample unit as a picture.
// grafico POP --distribuicao [--especie COD] --saida ARQUIVO.png: the diameter distribution of
// the last processing run (trees per hectare by DAP class; all species, or one) as a picture.

#include <QFileInfo>
#include <QImage>

#include "command.h"
#include "options.h"
#include "reports/distribution_chart.h"
#include "reports/volume_graph.h"
#include "reports/volume_graph_painter.h"
#include "reports/volume_graph_source.h"
#include "stats/forest_structure.h"
#include "store/population_db.h"
#include "store/population_units.h"

namespace {

// Twips per pixel of the picture: twice the screen's 96 dots per inch, for a sharper print.
constexpr double twipsPerPixel = 7.5;

// The picture of the distribution chart, 1500 × 850 pixels.
int distributionChart(const QString& name, const QStringList& positional, const QString& output,
                      const QString& species) {
    if (positional.size() != 1)
        return lote::usageError(name, QStringLiteral("Informe a pasta da população."));
    if (output.isEmpty())
        return lote::usageError(name, QStringLiteral("Falta --saida ARQUIVO.png."));
    return lote::guarded([&] {
        const store::Population population = lote::populationArgument(positional[0]);
        const QString code = species.isEmpty() ? stats::allSpeciesCode : species;
        const reports::DistributionChart chart = reports::readDistributionChart(population, code);
        if (!reports::paintDistributionChart(chart, 1500, 850).save(output, "PNG"))
            throw store::Error(QStringLiteral("Não foi possível gravar a imagem %1.").arg(output));
        lote::printOut(chart.title);
        lote::printOut(QStringLiteral("%1 classe(s): %2").arg(chart.bars.size()).arg(output));
        return lote::ok;
    });
}

int run(const QStringList& args) {
    const QString name = QStringLiteral("grafico");
    QStringList rest = args;
    const bool distribution = rest.removeAll(QStringLiteral("--distribuicao")) > 0;
    const lote::Arguments parsed =
        lote::splitArguments(rest, {QStringLiteral("--saida"), QStringLiteral("--especie")});
    if (!parsed.problem.isEmpty()) return lote::usageError(name, parsed.problem);
    const QStringList& positional = parsed.positional;
    const QString output = parsed.options.value(QStringLiteral("--saida"));
    const QString species = parsed.options.value(QStringLiteral("--especie"));
    if (distribution) return distributionChart(name, positional, output, species);
    if (parsed.options.contains(QStringLiteral("--especie")))
        return lote::usageError(name, QStringLiteral("--especie só vale com --distribuicao."));
    if (positional.size() != 2)
        return lote::usageError(
            name, QStringLiteral("Informe a pasta da população e o número da amostra."));
    if (output.isEmpty())
        return lote::usageError(name, QStringLiteral("Falta --saida ARQUIVO.png."));

    return lote::guarded([&] {
        const store::Population population = lote::populationArgument(positional[0]);
        const QString number = positional[1].trimmed();
        const QString refusal = store::sampleNumberProblem(number);
        if (!refusal.isEmpty()) throw store::Error(refusal);
        const QString unit = population.unit(number);
        if (!QFileInfo(unit).isFile())
            throw store::Error(
                QStringLiteral("A amostra %1 não tem arquivo de dados: %2").arg(number, unit));

        const std::vector<reports::VolumeBar> bars =
            reports::accumulateBars(reports::readStakeTrees(unit));
        const QImage image = reports::renderGraph(reports::drawBars(bars), twipsPerPixel);
        if (!image.save(output, "PNG"))
            throw store::Error(QStringLiteral("Não foi possível gravar a imagem %1.").arg(output));
        lote::printOut(reports::graphTitle(unit));
        lote::printOut(QStringLiteral("%1 barra(s): %2").arg(bars.size()).arg(output));
        return lote::ok;
    });
}

// Built before main starts, which is how main finds the command by name. Its last field makes main
// create a QGuiApplication, which both forms need for the text in their pictures.
const lote::Registration reg{
    {QStringLiteral("grafico"),
     QStringLiteral("grafico POP NÚMERO --saida ARQUIVO.png | grafico POP --distribuicao "
                    "[--especie COD] --saida ARQUIVO.png"),
     QStringLiteral("desenha o gráfico de volume por piquete da amostra NÚMERO, ou o das árvores "
                    "por hectare por classe de DAP do último processamento (todas as espécies ou "
                    "a espécie COD), numa imagem PNG"),
     run, lote::alwaysDraws}};

}  // namespace

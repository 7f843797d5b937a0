// cubagem POP [CUBAGEM.csv] [--minimo N] [--gravar] [--voltar]: the cubage of the population's
// sample trees imported (or the stored one fitted again), the volume equation fitted by range
// of DAP and the variables it gives printed; --gravar writes them into the processing
// variables, --voltar puts back the ones the last --gravar replaced.

#include <QDir>

#include "command.h"
#include "models/cubage.h"
#include "store/population_options.h"

namespace {

const QString name = QStringLiteral("cubagem");

int run(const QStringList& args) {
    QStringList positional;
    bool write = false, restore = false;
    std::optional<int> minimum;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == u"--gravar") {
            write = true;
        } else if (args[i] == u"--voltar") {
            restore = true;
        } else if (args[i] == u"--minimo") {
            bool ok = false;
            const int n = i + 1 < args.size() ? args[i + 1].toInt(&ok) : 0;
            if (!ok || n < 4)
                return lote::usageError(name, QStringLiteral("--minimo pede um número inteiro de "
                                                             "árvores, de 4 para cima."));
            minimum = n;
            ++i;
        } else if (args[i].startsWith(u"--")) {
            return lote::usageError(name, QStringLiteral("Opção desconhecida: %1").arg(args[i]));
        } else {
            positional << args[i];
        }
    }
    if (positional.isEmpty() || positional.size() > 2)
        return lote::usageError(
            name, positional.isEmpty()
                      ? QStringLiteral("Falta a população.")
                      : QStringLiteral("Argumento inesperado: %1").arg(positional[2]));
    if (restore && (write || positional.size() > 1 || minimum))
        return lote::usageError(name, QStringLiteral("--voltar não se combina com planilha, "
                                                     "--minimo ou --gravar."));
    return lote::guarded([&] {
        const store::Population population = lote::populationArgument(positional[0]);
        if (restore) {
            const auto c = models::restorePreviousCoefficients(population);
            lote::printOut(QStringLiteral("Coeficientes anteriores restaurados na população:\n") +
                           models::coefficientsText(c) +
                           QStringLiteral("\nRecalcule a população para aplicá-los."));
            return lote::ok;
        }
        if (minimum)
            store::setPopulationOption(population, models::treesPerRangeOption,
                                       QString::number(*minimum));
        const int perRange = int(store::populationNumberOption(
            population, models::treesPerRangeOption, models::defaultTreesPerRange));
        const models::Cubage c =
            positional.size() == 2
                ? models::importCubage(population, QDir(positional[1]).absolutePath(), perRange)
                : models::storedCubage(population, perRange);
        lote::printOut(c.text());
        if (!write) {
            lote::printOut(
                QStringLiteral("\nNada foi gravado nas variáveis: use --gravar para "
                               "gravar estes coeficientes na população."));
            return lote::ok;
        }
        if (!c.coefficients) {
            lote::printError(c.coefficientsProblem);
            return lote::failure;
        }
        models::writeVolumeCoefficients(population, *c.coefficients);
        lote::printOut(
            QStringLiteral("\nCoeficientes gravados na população (os anteriores "
                           "ficaram na tabela Historico_Volume de var.mdb). "
                           "Recalcule a população para aplicá-los."));
        return lote::ok;
    });
}

const lote::Registration reg{
    {name, QStringLiteral("cubagem POP [CUBAGEM.csv] [--minimo N] [--gravar] [--voltar]"),
     QStringLiteral("importa a cubagem das árvores-amostra (CSV), calcula seus volumes (Smalian, "
                    "Huber, Newton), ajusta Schumacher–Hall por faixa de DAP e mostra B10 … FC2; "
                    "--gravar os grava nas variáveis, --voltar restaura os anteriores"),
     run}};

}  // namespace

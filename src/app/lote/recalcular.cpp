// recalcular POP: every tree of every sample unit of the population computed again with the
// stored processing variables (as the variables panel shows them), the common names copied from
// the register and the listing of unregistered codes, cod.txt.

#include "command.h"
#include "fielddata/processing_variables.h"
#include "measures/recalculation.h"
#include "measures/tree_measures.h"

namespace {

int run(const QStringList& args) {
    if (args.size() != 1)
        return lote::usageError(QStringLiteral("recalcular"),
                                args.isEmpty() ? QStringLiteral("Falta a pasta da população.")
                                               : QStringLiteral("Argumentos demais."));
    return lote::guarded([&] {
        const store::Population population = lote::populationArgument(args[0]);
        const fielddata::VariablesText variables = fielddata::storedVariables(population);
        measures::RecalculationResult result;
        {
            // The bar ends its line before the summary is written.
            lote::ProgressBar bar(QStringLiteral("Recalculando"));
            measures::RecalculationProgress progress;
            progress.unitStarted = [&](const QString& number) {
                bar.setLabel(QStringLiteral("Recalculando %1").arg(number));
            };
            progress.units = [&](int percent) { bar.set(percent); };
            result = measures::recalculatePopulation(population,
                                                     fielddata::processingVariables(variables),
                                                     measures::startupPi, progress);
        }
        lote::printOut(QStringLiteral("%1 unidades amostrais e %2 árvores recalculadas; %3 árvores "
                                      "com código não cadastrado (cod.txt).")
                           .arg(result.sampleNumbers.size())
                           .arg(result.trees)
                           .arg(result.unregistered));
        if (!result.estimated.empty())
            lote::printOut(QStringLiteral("Relação hipsométrica: %1.")
                               .arg(measures::estimateSummary(result.estimated)));
        return lote::ok;
    });
}

const lote::Registration reg{
    {QStringLiteral("recalcular"), QStringLiteral("recalcular POP"),
     QStringLiteral("recalcula volume, área basal e classe de DAP de todas as árvores, copia os "
                    "nomes vulgares do cadastro e escreve cod.txt"),
     run}};

}  // namespace

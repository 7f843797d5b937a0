// demo [--pasta DIR]: a demonstration population created under DIR (by default the user's
// populations folder), recalculated and processed, with the summary of its population record.

#include <QDir>

#include "command.h"
#include "demo_population.h"
#include "fielddata/processing_variables.h"
#include "measures/recalculation.h"
#include "measures/tree_measures.h"
#include "options.h"
#include "population_processing.h"
#include "store/error.h"

namespace {

// Must stay above reg, which copies it during static initialisation: objects in one source file
// are initialised in the order they are defined.
const QString name = QStringLiteral("demo");

int run(const QStringList& args) {
    const lote::Arguments a = lote::splitArguments(args, {QStringLiteral("--pasta")});
    if (!a.problem.isEmpty()) return lote::usageError(name, a.problem);
    if (!a.positional.isEmpty())
        return lote::usageError(name,
                                QStringLiteral("Argumento inesperado: %1").arg(a.positional[0]));
    return lote::guarded([&] {
        const QString parent = lote::populationsParent(a.options.value(QStringLiteral("--pasta")));
        if (!QDir().mkpath(parent))
            throw store::Error(QStringLiteral("Não foi possível criar a pasta %1.").arg(parent));
        const lote::DemoPopulation demo = lote::createDemoPopulation(lote::appFolder(), parent);
        lote::printOut(QStringLiteral("População de demonstração criada em %1: %2 unidades "
                                      "primárias, %3 árvores, %4 espécies cadastradas.")
                           .arg(demo.folder)
                           .arg(demo.units)
                           .arg(demo.trees)
                           .arg(demo.species));
        const store::Population population(demo.folder);
        const fielddata::VariablesText variables = fielddata::storedVariables(population);
        measures::RecalculationResult recalculated;
        {
            lote::ProgressBar bar(QStringLiteral("Recalculando"));
            measures::RecalculationProgress progress;
            progress.units = [&](int percent) { bar.set(percent); };
            recalculated = measures::recalculatePopulation(
                population, fielddata::processingVariables(variables), measures::startupPi,
                progress);
        }
        lote::printOut(QStringLiteral("Recalculadas %1 árvores; %2 com código não cadastrado "
                                      "(veja cod.txt).")
                           .arg(recalculated.trees)
                           .arg(recalculated.unregistered));
        const stats::ProcessingSummary summary = lote::processPopulation(population);
        for (const QString& line : lote::summaryLines(variables.areaNome, summary))
            lote::printOut(line);
        return lote::ok;
    });
}

const lote::Registration reg{
    {name, QStringLiteral("demo [--pasta DIR]"),
     QStringLiteral("cria uma população de demonstração em DIR (padrão: a pasta das populações), "
                    "recalcula-a, processa-a e mostra o resumo"),
     run}};

}  // namespace

#include "stats/run_refusals.h"

#include <QLocale>
#include <cmath>

#include "fielddata/number_parse.h"
#include "stats/processing_run.h"
#include "store/error.h"
#include "store/population_units.h"

namespace stats {

namespace {

// The message of a run that accumulated no tree: how many were read and why each was left out.
QString noTreeAccumulatedMessage(qint64 read, const measures::LeftOutTally& leftOut) {
    const QLocale locale = fielddata::userLocale();
    if (read == 0)
        return QStringLiteral(
                   "Nenhuma árvore foi lida: as unidades amostrais da população não "
                   "têm árvores.") +
               nothingWritten;
    return QStringLiteral(
               "Nenhuma das %1 árvores lidas foi acumulada (%2). Corrija as árvores "
               "(veja \"Relatórios › Debug › Falhas do Processamento\", deb_fai.txt) "
               "e processe de novo.")
               .arg(locale.toString(read), measures::leftOutText(leftOut, locale)) +
           nothingWritten;
}

}  // namespace

void checkRunArguments(double requiredError, const QStringList& sampleNumbers) {
    if (!(requiredError > 0) || !std::isfinite(requiredError))
        throw store::Error(QStringLiteral("O erro de amostragem requerido deve ser maior que zero "
                                          "(em %), e é %1.")
                               .arg(requiredError) +
                           nothingWritten);
    if (sampleNumbers.isEmpty())
        throw store::Error(QStringLiteral("A população não tem unidades amostrais: a tabela de "
                                          "cabeçalhos (Cab_Amostra) está vazia.") +
                           nothingWritten);
}

std::vector<RunUnit> checkedUnits(const store::Population& population, const QStringList& numbers) {
    std::vector<RunUnit> units = store::populationUnits(population, numbers);
    for (const store::PopulationUnit& u : units)
        if (u.problem != store::UnitProblem::None)
            throw store::Error(store::unitRefusal(u, QStringLiteral("processado")) +
                               nothingWritten);
    return units;
}

QString refusalMessage(const QStringList& named, qint64 refused) {
    if (refused == 1)
        return named.first() +
               QStringLiteral(". Corrija-a e processe de novo; nenhum resultado foi gravado.");
    QString m = QStringLiteral(
                    "%1 árvores não podem ser acumuladas. Corrija-as e processe de "
                    "novo; nenhum resultado foi gravado.")
                    .arg(refused);
    for (const QString& line : named) m += u'\n' + line + u'.';
    if (refused > named.size())
        m += QStringLiteral("\n… e mais %1 árvore(s).").arg(refused - named.size());
    return m;
}

void checkTreesAccumulated(const ProcessingSummary& summary) {
    // Trees that were never recalculated have no DAP class: none would be accumulated, and the
    // run would print means of 0 as if the forest were empty.
    if (summary.trees > 0 && summary.leftOut.withDapClass == 0)
        throw store::Error(
            QStringLiteral("Nenhuma das %1 árvores lidas tem classe de DAP (C_CAP): a população "
                           "não foi recalculada depois que as árvores foram digitadas ou as "
                           "classes de DAP mudaram. Execute \"Recalcular\" (no lote, "
                           "inventario-lote recalcular) e processe de novo.")
                .arg(summary.trees) +
            nothingWritten);
    // A run that accumulates no tree would store and print an empty forest as if it were the
    // result: it says why every tree was left out.
    if (summary.accumulated == 0)
        throw store::Error(noTreeAccumulatedMessage(summary.trees, summary.leftOut));
}

}  // namespace stats

// processar POP [--relatorios LISTA [--saida PASTA]]: the processing screen's opening and the
// processing run with the stored processing variables; every result table of the population
// rebuilt, a short summary of the population record printed, and the reports of the list (the
// boxes ticked on the screen) written as PDF files.

#include "command.h"
#include "fielddata/processing_variables.h"
#include "lote_reports.h"
#include "population_processing.h"

namespace {

const QString name = QStringLiteral("processar");

struct Options {
    QString population;
    lote::ReportOptions reports;
};

// The options; returns ok or the usage status (message on stderr).
int parse(QStringList args, Options& options) {
    if (const int status = lote::takeReportOptions(name, args, options.reports); status != lote::ok)
        return status;
    for (const QString& a : args)
        if (a.startsWith(u"--"))
            return lote::usageError(name, QStringLiteral("Opção desconhecida: %1").arg(a));
    if (args.size() != 1)
        return lote::usageError(name, args.isEmpty() ? QStringLiteral("Falta a pasta da população.")
                                                     : QStringLiteral("Argumentos demais."));
    options.population = args[0];
    return lote::ok;
}

int run(const QStringList& args) {
    Options options;
    if (const int status = parse(args, options); status != lote::ok) return status;
    return lote::guarded([&] {
        const QString population = lote::populationArgument(options.population);
        const stats::ProcessingSummary summary = lote::processPopulation(population);
        const QString areaNome = fielddata::storedVariables(population).areaNome;
        for (const QString& line : lote::summaryLines(areaNome, summary)) lote::printOut(line);
        return lote::printReports(population, options.reports);
    });
}

const lote::Registration reg{
    {name, QStringLiteral("processar POP [--relatorios LISTA [--saida PASTA]]"),
     QStringLiteral("acumula as árvores, calcula as estatísticas por espécie e da população, "
                    "mostra o resumo e escreve os relatórios da lista em PDF"),
     run}};

}  // namespace

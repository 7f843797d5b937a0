// processar POP [--erro E] [--populacao-finita | --sem-populacao-finita]
// [--relatorios LISTA [--saida PASTA]]: the processing screen's opening and the processing run
// with the stored processing variables; every result table of the population rebuilt, a short
// summary of the population record, the sufficiency of the sample (for the required sampling
// error E, in %; without --erro the population's own, chosen in the window, or 10) and the
// diversity printed, and the reports of the list (the boxes ticked on the screen) written as
// PDF files. The correction for a finite population is applied as the population keeps it
// (option "populacao_finita", the box "População finita" of the processing screen);
// --populacao-finita or --sem-populacao-finita choose it and keep the choice with the
// population, as ticking the box does. --diametro-corte D and --qualidades-comerciais LISTA
// choose the commercial selection of the stock and keep it, as the variables panel does.

#include <optional>

#include "command.h"
#include "commercial_choice.h"
#include "fielddata/processing_variables.h"
#include "lote_reports.h"
#include "measures/height_estimation.h"
#include "population_processing.h"
#include "stats/estimate_notes.h"
#include "stats/required_error.h"
#include "store/error.h"
#include "store/population_options.h"

namespace {

const QString name = QStringLiteral("processar");

struct Options {
    QString population;
    double requiredError = 0;  // 0: the population's option "erro_requerido"
    std::optional<bool> finitePopulation;
    lote::CommercialChoice commercial;
    lote::ReportOptions reports;
};

// "--populacao-finita" or "--sem-populacao-finita" (not both).
int takeFinitePopulation(QStringList& args, std::optional<bool>& finite) {
    const bool on = args.removeAll(QStringLiteral("--populacao-finita")) > 0;
    const bool off = args.removeAll(QStringLiteral("--sem-populacao-finita")) > 0;
    if (on && off)
        return lote::usageError(name, QStringLiteral("Use --populacao-finita ou "
                                                     "--sem-populacao-finita, não os dois."));
    if (on || off) finite = on;
    return lote::ok;
}

// "--erro E": a number above 0, with a decimal comma or point ("7,5", "7.5").
int takeRequiredError(QStringList& args, double& error) {
    const int at = int(args.indexOf(QStringLiteral("--erro")));
    if (at < 0) return lote::ok;
    if (at + 1 >= args.size())
        return lote::usageError(name, QStringLiteral("Falta o valor de --erro."));
    const QString text = args[at + 1].trimmed();
    bool ok = false;
    error = QString(text).replace(u',', u'.').toDouble(&ok);
    if (!ok || !(error > 0) || error > 100)
        return lote::usageError(name, QStringLiteral("O erro de amostragem requerido (--erro) deve "
                                                     "ser um número maior que 0 e até 100, em %; "
                                                     "\"%1\" não é.")
                                          .arg(text));
    args.remove(at, 2);
    return lote::ok;
}

// The options; returns ok or the usage status (message on stderr).
int parse(QStringList args, Options& options) {
    if (const int status = takeRequiredError(args, options.requiredError); status != lote::ok)
        return status;
    if (const int status = takeFinitePopulation(args, options.finitePopulation); status != lote::ok)
        return status;
    if (const int status = lote::takeCommercialChoice(name, args, options.commercial);
        status != lote::ok)
        return status;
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
        const store::Population population = lote::populationArgument(options.population);
        const double requiredError = options.requiredError > 0
                                         ? options.requiredError
                                         : stats::storedRequiredError(population);
        // The choice is kept with the population once the run has it, as the box keeps it.
        stats::ProcessingSummary summary;
        lote::withCommercialChoice(population, options.commercial, [&] {
            summary = lote::processPopulation(population, requiredError, options.finitePopulation);
            return lote::ok;
        });
        if (options.finitePopulation)
            store::setPopulationOption(
                population, stats::finitePopulationOption,
                *options.finitePopulation ? QStringLiteral("1") : QStringLiteral("0"));
        const QString areaNome = fielddata::storedVariables(population).areaNome;
        for (const QString& line : lote::summaryLines(areaNome, summary)) lote::printOut(line);
        if (const auto heights = measures::storedEstimateCounts(population); !heights.empty())
            lote::printOut(QStringLiteral("Relação hipsométrica (último recálculo): %1.")
                               .arg(measures::estimateSummary(heights)));
        // The results are stored by now: a report that fails must not suggest otherwise.
        int status = lote::failure;
        try {
            status = lote::printReports(population, options.reports);
        } catch (const store::Error& e) {
            lote::printError(e.message());
        }
        if (status != lote::ok)
            lote::printError(
                QStringLiteral("Os resultados do processamento foram gravados na "
                               "população; só a impressão dos relatórios falhou."));
        return status;
    });
}

const lote::Registration reg{
    {name,
     QStringLiteral("processar POP [--erro E] [--populacao-finita | --sem-populacao-finita] "
                    "[--diametro-corte D] [--qualidades-comerciais LISTA] "
                    "[--relatorios LISTA [--saida PASTA]]"),
     QStringLiteral(
         "acumula as árvores, calcula as estatísticas por espécie e da população, "
         "a estrutura da floresta e a suficiência amostral para o erro E (%, padrão "
         "10), com ou sem a correção para população finita (a escolha fica guardada "
         "na população), o estoque comercial (DAP de corte e qualidades comerciais, também "
         "guardados), mostra o resumo e escreve os relatórios da lista em PDF"),
     run, [](const QStringList& args) { return args.contains(QStringLiteral("--relatorios")); }}};

}  // namespace

// validar POP: writes the validation listings deb_cab.txt, deb_am.txt and deb_fai.txt of the
// population.

#include "command.h"
#include "reports/validation_listings.h"
#include "store/imported_sheets.h"

namespace {

int run(const QStringList& args) {
    if (args.size() != 1)
        return lote::usageError(QStringLiteral("validar"),
                                args.isEmpty()
                                    ? QStringLiteral("Falta a pasta da população.")
                                    : QStringLiteral("Argumento inesperado: %1").arg(args[1]));
    return lote::guarded([&] {
        const store::Population population = lote::populationArgument(args[0]);
        lote::printOut(reports::writeHeaderListing(population));
        lote::printOut(store::importedSheetsText(store::importedSheets(population)));
        lote::ProgressBar bar(QStringLiteral("Dados de campo"));
        QStringList unreadable;
        const QString trees = reports::writeFieldDataListing(
            population, reports::systemClock, [&](int percent) { bar.set(percent); }, &unreadable);
        lote::printOut(trees);
        lote::ProgressBar faultBar(QStringLiteral("Falhas do processamento"));
        lote::printOut(reports::writeFaultListing(population, reports::systemClock,
                                                  [&](int percent) { faultBar.set(percent); }));
        // The listing cannot show the gaps of a unit it could not read: that is no success.
        for (const QString& message : unreadable) lote::printError(message);
        return unreadable.isEmpty() ? lote::ok : lote::failure;
    });
}

const lote::Registration reg{
    {QStringLiteral("validar"), QStringLiteral("validar POP"),
     QStringLiteral("grava as listagens de erros deb_cab.txt (cabeçalhos), deb_am.txt (dados de "
                    "campo) e deb_fai.txt (o que o processamento recusaria ou deixaria de fora) "
                    "na pasta da população e mostra seus caminhos e as planilhas de campo já "
                    "importadas"),
     run}};

}  // namespace

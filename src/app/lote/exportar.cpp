// exportar POP --saida ARQUIVO [--formato xlsx|csv|gpkg]: the population's results and field
// data for spreadsheets, as one XLSX workbook or one CSV file per sheet in the folder ARQUIVO;
// or the map of its clusters as a GeoPackage.

#include "command.h"
#include "export/geopackage_export.h"
#include "export/population_export.h"
#include "options.h"

namespace {

// Has to stay above reg: both are initialised at program start in the order they are written, and
// reg copies this text as the command's name.
const QString name = QStringLiteral("exportar");

int run(const QStringList& args) {
    const lote::Arguments a =
        lote::splitArguments(args, {QStringLiteral("--saida"), QStringLiteral("--formato")});
    if (!a.problem.isEmpty()) return lote::usageError(name, a.problem);
    if (a.positional.size() != 1)
        return lote::usageError(name, a.positional.isEmpty()
                                          ? QStringLiteral("Falta a pasta da população.")
                                          : QStringLiteral("Argumentos demais."));
    const QString target = a.options.value(QStringLiteral("--saida"));
    if (target.isEmpty())
        return lote::usageError(name, QStringLiteral("Falta a saída (--saida ARQUIVO.xlsx, "
                                                     "--saida PASTA --formato csv ou --saida "
                                                     "MAPA.gpkg --formato gpkg)."));
    const QString format = a.options.value(QStringLiteral("--formato"), QStringLiteral("xlsx"));
    if (format != u"xlsx" && format != u"csv" && format != u"gpkg")
        return lote::usageError(
            name, QStringLiteral("Formato desconhecido: %1 (xlsx, csv ou gpkg).").arg(format));
    return lote::guarded([&] {
        const store::Population population = lote::populationArgument(a.positional[0]);
        if (format == u"gpkg") {
            const geo::MapExportResult map = geo::exportMap(population, target);
            geo::MapExportResult summary = map;
            summary.leftOut.clear();
            lote::printOut(geo::mapExportMessage(summary));
            // The units left out go to stderr, one a line, for a script to see.
            for (const QString& unit : map.leftOut)
                lote::printError(QStringLiteral("Fora do mapa: %1").arg(unit));
            return lote::ok;
        }
        lote::ProgressBar bar(QStringLiteral("Exportando"));
        const spreadsheet::ExportResult result = spreadsheet::exportPopulation(
            population, format == u"csv" ? spreadsheet::Format::Csv : spreadsheet::Format::Xlsx,
            target, [&](int percent) { bar.set(percent); });
        lote::printOut(spreadsheet::exportMessage(result));
        return lote::ok;
    });
}

const lote::Registration reg{
    {name, QStringLiteral("exportar POP --saida ARQUIVO [--formato xlsx|csv|gpkg]"),
     QStringLiteral("grava os resultados e os dados de campo numa planilha XLSX (padrão) ou em "
                    "arquivos CSV, um por planilha, na pasta ARQUIVO; gpkg: o mapa dos "
                    "conglomerados (GeoPackage em WGS 84, para o QGIS)"),
     run}};

}  // namespace

#include "export/geopackage_export.h"

#include <QDir>
#include <QFileInfo>

#include "export/geopackage_module.h"
#include "export/map_content.h"
#include "export/staged_file.h"
#include "store/error.h"

namespace geo {

MapExportResult exportMap(const store::Population& population, const QString& target) {
    const MapContent map = readMapContent(population);
    MapExportResult result;
    result.file = QFileInfo(target).absoluteFilePath();
    result.headers = map.headers;
    result.points = int(map.points.size());
    result.processed = map.processed;
    result.leftOut = map.leftOut;
    // GDAL comes in with the module, at the first map of the program.
    const GeoPackageWriter write = geoPackageWriter();
    // The folder is checked before anything is made.
    spreadsheet::StagedFile file(result.file);
    QString problem;
    if (!write(map, file.temporaryPath(), problem))
        throw store::Error(spreadsheet::writeProblem(result.file, problem));
    file.putInPlace();
    return result;
}

QString mapExportMessage(const MapExportResult& r) {
    QString text = QStringLiteral("Mapa gravado: %1\n%2 de %3 unidade(s) no mapa (WGS 84).")
                       .arg(QDir::toNativeSeparators(r.file))
                       .arg(r.points)
                       .arg(r.headers);
    if (!r.processed)
        text += QStringLiteral(
            "\nA população ainda não foi processada: os pontos vão sem "
            "resultados e a tabela populacao, vazia.");
    if (!r.leftOut.isEmpty())
        text += QStringLiteral("\nFora do mapa, por coordenadas que não podem ser lidas:\n") +
                r.leftOut.join(u'\n');
    return text;
}

}  // namespace geo

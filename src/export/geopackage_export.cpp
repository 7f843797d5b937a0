#include "export/geopackage_export.h"

#include <cpl_error.h>
#include <cpl_vsi.h>
#include <gdal_priv.h>
#include <ogr_feature.h>
#include <ogr_geometry.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <memory>
#include <mutex>
#include <optional>

#include "export/export_source.h"
#include "export/staged_file.h"
#include "export/stored_results.h"
#include "fielddata/header_coordinates.h"
#include "store/error.h"
#include "store/population_db.h"
#include "store/table_scan.h"

namespace geo {

namespace {

// One header as the map needs it.
struct UnitHeader {
    QString number, physiognomy, stratum;
    fielddata::CoordinateText latitude, longitude;
};

std::vector<UnitHeader> readHeaders(const QString& folder) {
    store::Database db(store::fileIn(folder, QStringLiteral("arboreal.mdb")));
    const store::TableInfo& table = db.table(QStringLiteral("Cab_Amostra"));
    const char* const names[] = {"Número", "Fisionomia", "Extrato", "Lat_g",  "Lat_m", "Lat_s",
                                 "Lat_o",  "Long_g",     "Long_m",  "Long_s", "Long_o"};
    QStringList fields;
    std::vector<int> at;  // position in `fields` of each name, -1 when the table lacks it
    for (const char* n : names) {
        const int c = table.findColumn(QString::fromUtf8(n));
        at.push_back(c < 0 ? -1 : int(fields.size()));
        if (c >= 0) fields << table.columns[size_t(c)].name;
    }
    std::vector<UnitHeader> out;
    store::scanTable(db, table.name, fields, [&](qint64, const std::vector<QVariant>& v) {
        const auto text = [&](int i) {
            return at[size_t(i)] < 0 ? QString() : v[size_t(at[size_t(i)])].toString();
        };
        out.push_back({text(0),
                       text(1),
                       text(2),
                       {text(3), text(4), text(5), text(6)},
                       {text(7), text(8), text(9), text(10)}});
    });
    return out;
}

// GDAL's failures while the map is written, kept for the message instead of printed; its
// warnings are dropped. GDAL keeps its error handlers per thread.
class GdalFailures {
public:
    GdalFailures() { CPLPushErrorHandlerEx(&GdalFailures::keep, this); }
    ~GdalFailures() { CPLPopErrorHandler(); }
    GdalFailures(const GdalFailures&) = delete;
    GdalFailures& operator=(const GdalFailures&) = delete;

    int count() const { return count_; }

    // Throws a store::Error naming the file, with GDAL's last failure, when `ok` is false.
    void check(bool ok, const QString& path, const QString& what) const {
        if (ok) return;
        QString reason = what;
        if (!last_.isEmpty()) reason += QStringLiteral(" (GDAL: %1)").arg(last_);
        throw store::Error(spreadsheet::writeProblem(path, reason));
    }

private:
    static void CPL_STDCALL keep(CPLErr level, CPLErrorNum, const char* message) {
        auto* self = static_cast<GdalFailures*>(CPLGetErrorHandlerUserData());
        if (!self || level < CE_Failure) return;
        self->last_ = QString::fromUtf8(message);
        ++self->count_;
    }
    QString last_;
    int count_ = 0;
};

struct DatasetCloser {
    void operator()(GDALDataset* d) const { GDALClose(d); }
};
using Dataset = std::unique_ptr<GDALDataset, DatasetCloser>;

// GDAL's memory files of the map (the database and any journal left), removed at the end.
struct MemoryFile {
    QByteArray path;
    ~MemoryFile() {
        for (const char* suffix : {"", "-journal", "-wal", "-shm"})
            VSIUnlink((path + suffix).constData());
    }
};

struct FeatureDeleter {
    void operator()(OGRFeature* f) const { OGRFeature::DestroyFeature(f); }
};

struct FieldSpec {
    const char* name;
    OGRFieldType type;
    const char* title;  // the alternative name QGIS shows
};

// A layer (a table when `geometry` is wkbNone) with its identifier and description, as QGIS
// shows them, and its fields.
OGRLayer* createLayer(GDALDataset& dataset, const char* name, OGRSpatialReference* srs,
                      OGRwkbGeometryType geometry, const char* identifier, const char* description,
                      std::initializer_list<FieldSpec> fields, const GdalFailures& g,
                      const QString& path) {
    char** options = CSLSetNameValue(nullptr, "IDENTIFIER", identifier);
    options = CSLSetNameValue(options, "DESCRIPTION", description);
    OGRLayer* layer = dataset.CreateLayer(name, srs, geometry, options);
    CSLDestroy(options);
    g.check(layer != nullptr, path,
            QStringLiteral("a camada %1 não pôde ser criada").arg(QString::fromLatin1(name)));
    for (const FieldSpec& f : fields) {
        OGRFieldDefn definition(f.name, f.type);
        definition.SetAlternativeName(f.title);
        g.check(layer->CreateField(&definition) == OGRERR_NONE, path,
                QStringLiteral("o campo %1 não pôde ser criado").arg(QString::fromLatin1(f.name)));
    }
    return layer;
}

void setText(OGRFeature& f, const char* field, const QString& text) {
    f.SetField(field, text.toUtf8().constData());
}

}  // namespace

MapExportResult exportMap(const QString& populationFolder, const QString& target) {
    const spreadsheet::ExportSource source = spreadsheet::readExportSource(populationFolder);
    const std::vector<UnitHeader> headers = readHeaders(populationFolder);

    MapExportResult result;
    result.file = QFileInfo(target).absoluteFilePath();
    result.headers = int(headers.size());
    result.processed = source.processed;
    // The results of the last run by the unit's place among the headers; a unit the run
    // accumulated no tree of has none and counts as zero.
    std::vector<std::optional<stats::ClassValues>> perHectare(headers.size()), sums(headers.size());
    if (source.processed) {
        for (const spreadsheet::UnitValues& u : spreadsheet::unitValues(source))
            if (size_t(u.unit) < headers.size()) perHectare[size_t(u.unit)] = u.values.perHectare;
        for (const spreadsheet::UnitValues& u : spreadsheet::unitSums(source))
            if (size_t(u.unit) < headers.size()) sums[size_t(u.unit)] = u.values.perHectare;
    }

    static std::once_flag registered;
    std::call_once(registered, [] { GDALAllRegister(); });
    const GdalFailures gdal;
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GPKG");
    gdal.check(driver != nullptr, result.file,
               QStringLiteral("o GDAL desta instalação não grava GeoPackage"));
    // The folder is checked before anything is made.
    spreadsheet::StagedFile file(result.file);
    // GDAL builds the GeoPackage (an SQLite database, with its journal) in its own memory
    // files; the finished bytes then go through the staged file, so that an export cut off
    // leaves nothing in the folder.
    const QByteArray memory = QStringLiteral("/vsimem/mapa-%1.gpkg")
                                  .arg(QUuid::createUuid().toString(QUuid::Id128))
                                  .toUtf8();
    const MemoryFile memoryFile{memory};
    {
        Dataset dataset(driver->Create(memory.constData(), 0, 0, 0, GDT_Unknown, nullptr));
        gdal.check(dataset != nullptr, result.file,
                   QStringLiteral("o GeoPackage não pôde ser criado"));
        OGRSpatialReference wgs84;
        gdal.check(
            wgs84.importFromEPSG(4326) == OGRERR_NONE, result.file,
            QStringLiteral("o sistema de coordenadas WGS 84 (EPSG:4326) não foi encontrado"));
        // Longitude as x and latitude as y, as GeoPackage stores the points.
        wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);

        OGRLayer* units =
            createLayer(*dataset, "unidades", &wgs84, wkbPoint, "Unidades amostrais",
                        "Um ponto por conglomerado (unidade primária) com os resultados do último "
                        "processamento",
                        {{"numero", OFTString, "Número"},
                         {"fisionomia", OFTString, "Fisionomia"},
                         {"extrato", OFTString, "Extrato"},
                         {"arvores", OFTInteger, "Árvores"},
                         {"n_ha", OFTReal, "N/ha"},
                         {"g_ha", OFTReal, "G/ha (m²/ha)"},
                         {"v_ha", OFTReal, "V/ha (m³/ha)"},
                         {"latitude", OFTReal, "Latitude (graus)"},
                         {"longitude", OFTReal, "Longitude (graus)"},
                         {"lat_gms", OFTString, "Latitude"},
                         {"long_gms", OFTString, "Longitude"}},
                        gdal, result.file);

        gdal.check(dataset->StartTransaction() == OGRERR_NONE, result.file,
                   QStringLiteral("a gravação não pôde começar"));
        for (size_t i = 0; i < headers.size(); ++i) {
            const UnitHeader& h = headers[i];
            const fielddata::CoordinateReading lat =
                fielddata::readCoordinate(h.latitude, fielddata::Axis::Latitude);
            const fielddata::CoordinateReading lon =
                fielddata::readCoordinate(h.longitude, fielddata::Axis::Longitude);
            if (!lat.degrees || !lon.degrees) {
                QStringList problems;
                for (const QString& p : {lat.problem, lon.problem})
                    if (!p.isEmpty()) problems << p;
                result.leftOut << QStringLiteral("%1: %2").arg(h.number.trimmed().isEmpty()
                                                                   ? QStringLiteral("(sem número)")
                                                                   : h.number.trimmed(),
                                                               problems.join(QStringLiteral("; ")));
                continue;
            }
            std::unique_ptr<OGRFeature, FeatureDeleter> feature(
                OGRFeature::CreateFeature(units->GetLayerDefn()));
            setText(*feature, "numero", h.number);
            setText(*feature, "fisionomia", h.physiognomy);
            setText(*feature, "extrato", h.stratum);
            if (source.processed) {
                const stats::ClassValues none;
                const stats::ClassValues& ha = perHectare[i] ? *perHectare[i] : none;
                const stats::ClassValues& sum = sums[i] ? *sums[i] : none;
                feature->SetField("arvores", int(std::llround(stats::overClasses(sum.trees))));
                feature->SetField("n_ha", stats::overClasses(ha.trees));
                feature->SetField("g_ha", stats::overClasses(ha.basalArea));
                feature->SetField("v_ha", stats::overClasses(ha.volume));
            }
            feature->SetField("latitude", *lat.degrees);
            feature->SetField("longitude", *lon.degrees);
            setText(*feature, "lat_gms", fielddata::coordinateLabel(h.latitude));
            setText(*feature, "long_gms", fielddata::coordinateLabel(h.longitude));
            OGRPoint point(*lon.degrees, *lat.degrees);
            feature->SetGeometry(&point);
            gdal.check(units->CreateFeature(feature.get()) == OGRERR_NONE, result.file,
                       QStringLiteral("o ponto da unidade %1 não pôde ser gravado").arg(h.number));
            ++result.points;
        }
        gdal.check(dataset->CommitTransaction() == OGRERR_NONE, result.file,
                   QStringLiteral("os pontos não puderam ser gravados"));

        OGRLayer* table =
            createLayer(*dataset, "populacao", nullptr, wkbNone, "Estimativas da população",
                        "Estimativas da população no último processamento",
                        {{"populacao", OFTString, "População"},
                         {"grandeza", OFTString, "Grandeza"},
                         {"unidade", OFTString, "Unidade"},
                         {"media_ha", OFTReal, "Média por ha"},
                         {"erro_padrao_ha", OFTReal, "Erro padrão"},
                         {"limite_inferior_ha", OFTReal, "Limite inferior por ha"},
                         {"limite_superior_ha", OFTReal, "Limite superior por ha"},
                         {"erro_amostragem", OFTReal, "Erro de amostragem (%)"},
                         {"total", OFTReal, "Total da população"},
                         {"total_inferior", OFTReal, "Limite inferior do total"},
                         {"total_superior", OFTReal, "Limite superior do total"},
                         {"t_student", OFTReal, "t de Student"},
                         {"graus_liberdade", OFTReal, "Graus de liberdade"},
                         {"unidades_primarias", OFTInteger, "Unidades primárias"},
                         {"processada_em", OFTString, "Processada em"}},
                        gdal, result.file);
        if (source.processed) {
            const spreadsheet::PopulationResults r = spreadsheet::populationResults(source);
            const auto row = [&](const char* what, const char* unit,
                                 const spreadsheet::Estimate* e) {
                std::unique_ptr<OGRFeature, FeatureDeleter> f(
                    OGRFeature::CreateFeature(table->GetLayerDefn()));
                setText(*f, "populacao", source.variables.areaNome.trimmed());
                f->SetField("grandeza", what);
                f->SetField("unidade", unit);
                if (e) {
                    f->SetField("media_ha", e->mean);
                    f->SetField("erro_padrao_ha", e->standardError);
                    f->SetField("limite_inferior_ha", e->lower);
                    f->SetField("limite_superior_ha", e->upper);
                    f->SetField("erro_amostragem", e->samplingError);
                    f->SetField("total", e->total);
                    f->SetField("total_inferior", e->totalLower);
                    f->SetField("total_superior", e->totalUpper);
                }
                f->SetField("t_student", r.t);
                f->SetField("graus_liberdade", r.degreesOfFreedom);
                f->SetField("unidades_primarias", int(source.numbers.size()));
                setText(*f, "processada_em",
                        source.processedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
                gdal.check(table->CreateFeature(f.get()) == OGRERR_NONE, result.file,
                           QStringLiteral("as estimativas não puderam ser gravadas"));
            };
            row("Volume", "m³", &r.volume);
            row("Área basal", "m²", &r.basalArea);
            row("Número de árvores", "árvores", r.treesKnown ? &r.trees : nullptr);
        }
        // Closing writes what is left; a failure GDAL reports here is a failure of the file.
        const int before = gdal.count();
        dataset.reset();
        gdal.check(gdal.count() == before, result.file,
                   QStringLiteral("o GeoPackage não pôde ser fechado"));
    }
    vsi_l_offset length = 0;
    const GByte* bytes = VSIGetMemFileBuffer(memory.constData(), &length, FALSE);
    gdal.check(bytes != nullptr, result.file, QStringLiteral("o GeoPackage não foi montado"));
    QFile out(file.temporaryPath());
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        out.write(reinterpret_cast<const char*>(bytes), qint64(length)) != qint64(length) ||
        !out.flush())
        throw store::Error(spreadsheet::writeProblem(result.file, out.errorString()));
    out.close();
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

// The GeoPackage module (libinventario-geopackage.so): the map of the clusters written through
// GDAL in WGS 84, EPSG:4326, as QGIS opens it. The programs load it at the first map
// (export/geopackage_module.h), so that GDAL is loaded only then. It receives the map already
// formed (export/map_content.h) and the path of the file being built, and answers with a
// Portuguese reason instead of throwing across the module's edge.

#include <cpl_error.h>
#include <cpl_vsi.h>
#include <gdal_priv.h>
#include <ogr_feature.h>
#include <ogr_geometry.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <QFile>
#include <QUuid>
#include <exception>
#include <memory>
#include <mutex>
#include <type_traits>

#include "export/geopackage_module.h"

namespace {

// A failure of the map, with the reason for the message.
struct Failure {
    QString reason;
};

// GDAL's failures while the map is written, kept for the message instead of printed; its
// warnings are dropped. GDAL keeps its error handlers per thread.
class GdalFailures {
public:
    GdalFailures() { CPLPushErrorHandlerEx(&GdalFailures::keep, this); }
    ~GdalFailures() { CPLPopErrorHandler(); }
    GdalFailures(const GdalFailures&) = delete;
    GdalFailures& operator=(const GdalFailures&) = delete;

    int count() const { return count_; }

    // Throws a Failure with GDAL's last failure when `ok` is false.
    void check(bool ok, const QString& what) const {
        if (ok) return;
        QString reason = what;
        if (!last_.isEmpty()) reason += QStringLiteral(" (GDAL: %1)").arg(last_);
        throw Failure{reason};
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
using Feature = std::unique_ptr<OGRFeature, FeatureDeleter>;

struct FieldSpec {
    const char* name;
    OGRFieldType type;
    const char* title;  // the alternative name QGIS shows
};

// A layer (a table when `geometry` is wkbNone) with its identifier and description, as QGIS
// shows them, and its fields.
OGRLayer* createLayer(GDALDataset& dataset, const char* name, OGRSpatialReference* srs,
                      OGRwkbGeometryType geometry, const char* identifier, const char* description,
                      std::initializer_list<FieldSpec> fields, const GdalFailures& g) {
    char** options = CSLSetNameValue(nullptr, "IDENTIFIER", identifier);
    options = CSLSetNameValue(options, "DESCRIPTION", description);
    OGRLayer* layer = dataset.CreateLayer(name, srs, geometry, options);
    CSLDestroy(options);
    g.check(layer != nullptr,
            QStringLiteral("a camada %1 não pôde ser criada").arg(QString::fromLatin1(name)));
    for (const FieldSpec& f : fields) {
        OGRFieldDefn definition(f.name, f.type);
        definition.SetAlternativeName(f.title);
        g.check(layer->CreateField(&definition) == OGRERR_NONE,
                QStringLiteral("o campo %1 não pôde ser criado").arg(QString::fromLatin1(f.name)));
    }
    return layer;
}

void setText(OGRFeature& f, const char* field, const QString& text) {
    f.SetField(field, text.toUtf8().constData());
}

void writeUnits(GDALDataset& dataset, OGRSpatialReference& wgs84, const geo::MapContent& map,
                const GdalFailures& gdal) {
    OGRLayer* units =
        createLayer(dataset, "unidades", &wgs84, wkbPoint, "Unidades amostrais",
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
                    gdal);
    gdal.check(dataset.StartTransaction() == OGRERR_NONE,
               QStringLiteral("a gravação não pôde começar"));
    for (const geo::MapPoint& p : map.points) {
        Feature feature(OGRFeature::CreateFeature(units->GetLayerDefn()));
        setText(*feature, "numero", p.number);
        setText(*feature, "fisionomia", p.physiognomy);
        setText(*feature, "extrato", p.stratum);
        if (p.results) {
            feature->SetField("arvores", p.results->trees);
            feature->SetField("n_ha", p.results->treesPerHectare);
            feature->SetField("g_ha", p.results->basalAreaPerHectare);
            feature->SetField("v_ha", p.results->volumePerHectare);
        }
        feature->SetField("latitude", p.latitude);
        feature->SetField("longitude", p.longitude);
        setText(*feature, "lat_gms", p.latitudeLabel);
        setText(*feature, "long_gms", p.longitudeLabel);
        OGRPoint point(p.longitude, p.latitude);
        feature->SetGeometry(&point);
        gdal.check(units->CreateFeature(feature.get()) == OGRERR_NONE,
                   QStringLiteral("o ponto da unidade %1 não pôde ser gravado").arg(p.number));
    }
    gdal.check(dataset.CommitTransaction() == OGRERR_NONE,
               QStringLiteral("os pontos não puderam ser gravados"));
}

void writeEstimates(GDALDataset& dataset, const geo::MapContent& map, const GdalFailures& gdal) {
    OGRLayer* table =
        createLayer(dataset, "populacao", nullptr, wkbNone, "Estimativas da população",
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
                    gdal);
    for (const geo::EstimateRow& row : map.estimates) {
        Feature f(OGRFeature::CreateFeature(table->GetLayerDefn()));
        setText(*f, "populacao", map.populationName);
        setText(*f, "grandeza", row.quantity);
        setText(*f, "unidade", row.unit);
        if (const auto& e = row.values) {
            f->SetField("media_ha", e->mean);
            f->SetField("erro_padrao_ha", e->standardError);
            f->SetField("limite_inferior_ha", e->lower);
            f->SetField("limite_superior_ha", e->upper);
            f->SetField("erro_amostragem", e->samplingError);
            f->SetField("total", e->total);
            f->SetField("total_inferior", e->totalLower);
            f->SetField("total_superior", e->totalUpper);
        }
        f->SetField("t_student", map.t);
        f->SetField("graus_liberdade", map.degreesOfFreedom);
        f->SetField("unidades_primarias", map.primaryUnits);
        setText(*f, "processada_em", map.processedAt);
        gdal.check(table->CreateFeature(f.get()) == OGRERR_NONE,
                   QStringLiteral("as estimativas não puderam ser gravadas"));
    }
}

void writeMap(const geo::MapContent& map, const QString& path) {
    static std::once_flag registered;
    std::call_once(registered, [] { GDALAllRegister(); });
    const GdalFailures gdal;
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GPKG");
    gdal.check(driver != nullptr, QStringLiteral("o GDAL desta instalação não grava GeoPackage"));
    // GDAL builds the GeoPackage (an SQLite database, with its journal) in its own memory
    // files; the finished bytes then go to `path`, the caller's staged file, so that an export
    // cut off leaves nothing in the folder.
    const QByteArray memory = QStringLiteral("/vsimem/mapa-%1.gpkg")
                                  .arg(QUuid::createUuid().toString(QUuid::Id128))
                                  .toUtf8();
    const MemoryFile memoryFile{memory};
    {
        Dataset dataset(driver->Create(memory.constData(), 0, 0, 0, GDT_Unknown, nullptr));
        gdal.check(dataset != nullptr, QStringLiteral("o GeoPackage não pôde ser criado"));
        OGRSpatialReference wgs84;
        gdal.check(
            wgs84.importFromEPSG(4326) == OGRERR_NONE,
            QStringLiteral("o sistema de coordenadas WGS 84 (EPSG:4326) não foi encontrado"));
        // Longitude as x and latitude as y, as GeoPackage stores the points.
        wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
        writeUnits(*dataset, wgs84, map, gdal);
        writeEstimates(*dataset, map, gdal);
        // Closing writes what is left; a failure GDAL reports here is a failure of the file.
        const int before = gdal.count();
        dataset.reset();
        gdal.check(gdal.count() == before, QStringLiteral("o GeoPackage não pôde ser fechado"));
    }
    vsi_l_offset length = 0;
    const GByte* bytes = VSIGetMemFileBuffer(memory.constData(), &length, FALSE);
    gdal.check(bytes != nullptr, QStringLiteral("o GeoPackage não foi montado"));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        out.write(reinterpret_cast<const char*>(bytes), qint64(length)) != qint64(length) ||
        !out.flush())
        throw Failure{out.errorString()};
}

}  // namespace

extern "C" Q_DECL_EXPORT bool inventario_geopackage_write_v1(const geo::MapContent& map,
                                                             const QString& path,
                                                             QString& problem) {
    try {
        writeMap(map, path);
        return true;
    } catch (const Failure& f) {
        problem = f.reason;
    } catch (const std::exception& e) {
        problem = QString::fromLocal8Bit(e.what());
    } catch (...) {
        problem = QStringLiteral("falha desconhecida do GDAL");
    }
    return false;
}
static_assert(std::is_same_v<decltype(&inventario_geopackage_write_v1), geo::GeoPackageWriter>);

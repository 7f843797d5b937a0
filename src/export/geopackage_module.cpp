#include "export/geopackage_module.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>
#include <mutex>

#include "store/error.h"

#ifndef INV_MODULES_FROM_BIN
#define INV_MODULES_FROM_BIN "../lib/inventario-florestal"
#endif

namespace geo {

QStringList geoPackageModulePaths(const QString& programFolder) {
    const QDir program(programFolder);
    return {program.filePath(QString::fromLatin1(geoPackageModuleName)),
            QDir::cleanPath(program.filePath(QStringLiteral(INV_MODULES_FROM_BIN "/") +
                                             QString::fromLatin1(geoPackageModuleName)))};
}

GeoPackageWriter geoPackageWriter() {
    static std::mutex loading;
    static GeoPackageWriter writer = nullptr;
    const std::lock_guard lock(loading);
    if (writer) return writer;
    const QStringList paths = geoPackageModulePaths(QCoreApplication::applicationDirPath());
    QString reason;
    for (const QString& path : paths) {
        if (!QFileInfo::exists(path)) continue;
        // Never unloaded: the library object is left to live with the program.
        auto* module = new QLibrary(path);
        writer = reinterpret_cast<GeoPackageWriter>(module->resolve(geoPackageWriterEntry));
        if (writer) return writer;
        reason = module->errorString();
        delete module;
        break;
    }
    if (reason.isEmpty())
        reason = QStringLiteral("o módulo %1 não foi encontrado em %2")
                     .arg(QString::fromLatin1(geoPackageModuleName),
                          QDir::toNativeSeparators(QFileInfo(paths.front()).path()) +
                              QStringLiteral(" nem em ") +
                              QDir::toNativeSeparators(QFileInfo(paths.back()).path()));
    throw store::Error(
        QStringLiteral("O mapa (GeoPackage) não pode ser gravado nesta instalação: %1. "
                       "Reinstale o programa; o módulo do mapa precisa também do GDAL "
                       "(pacote libgdal).")
            .arg(reason));
}

}  // namespace geo

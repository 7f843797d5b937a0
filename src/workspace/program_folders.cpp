#include "workspace/program_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include "store/error.h"

#ifndef INV_DATA_FROM_BIN
#define INV_DATA_FROM_BIN "../share/inventario-florestal"
#endif

namespace workspace {

namespace {

const QString userFolderName = QStringLiteral("Inventário Florestal");
const QString populationsKey = QStringLiteral("pasta_populacoes");

bool holdsTemplates(const QString& folder) {
    return QFileInfo(QDir(folder).filePath(QStringLiteral("Ori"))).isDir();
}

// The settings of the window and the batch tool alike
// (~/.config/inventario-florestal/inventario.conf).
QSettings settings() {
    return QSettings(QStringLiteral("inventario-florestal"), QStringLiteral("inventario"));
}

}  // namespace

QString templateFolder(const QString& programFolder) {
    if (holdsTemplates(programFolder)) return programFolder;
    const QString installed =
        QDir::cleanPath(QDir(programFolder).filePath(QStringLiteral(INV_DATA_FROM_BIN)));
    return holdsTemplates(installed) ? installed : programFolder;
}

bool keepsPopulationsBeside(const QString& programFolder) {
    const QFileInfo folder(programFolder);
    return holdsTemplates(programFolder) && folder.isDir() && folder.isWritable();
}

QString userPopulationsFolder() {
    const QString home = QDir::homePath();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Without a desktop's user folders Qt still answers ~/Documents; only a folder that exists
    // is taken.
    if (!documents.isEmpty() && QFileInfo(documents).isDir() &&
        QDir(documents).canonicalPath() != QDir(home).canonicalPath())
        return QDir(documents).filePath(userFolderName);
    return QDir(home).filePath(userFolderName);
}

QString rememberedPopulationsFolder() {
    return settings().value(populationsKey).toString();
}

void rememberPopulationsFolder(const QString& folder) {
    QSettings s = settings();
    s.setValue(populationsKey, QDir::cleanPath(folder));
    s.sync();
    if (s.status() != QSettings::NoError)
        throw store::Error(
            QStringLiteral("Não foi possível guardar a pasta das populações nas configurações "
                           "(%1).")
                .arg(s.fileName()));
}

QString populationsFolder(const QString& programFolder) {
    if (const QString remembered = rememberedPopulationsFolder(); !remembered.isEmpty())
        return remembered;
    if (keepsPopulationsBeside(programFolder)) return programFolder;
    return userPopulationsFolder();
}

void preparePopulationsFolder(const QString& folder) {
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        throw store::Error(
            QStringLiteral("Não foi possível criar a pasta das populações %1.").arg(folder));
    if (!QFileInfo(folder).isWritable())
        throw store::Error(
            QStringLiteral("A pasta das populações %1 não pode ser gravada.").arg(folder));
}

}  // namespace workspace

#include "reports/shipped_templates.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include "store/error.h"
#include "store/population_db.h"

namespace reports {

namespace {

QMutex folderLock;
QString folder;

}  // namespace

void setShippedTemplateFolder(const QString& relFolder) {
    const QMutexLocker lock(&folderLock);
    folder = relFolder;
}

QString shippedTemplateFolder() {
    const QMutexLocker lock(&folderLock);
    return folder;
}

QString populationTemplatePath(const store::Population& population, const QString& name) {
    const QString path = population.file(name);
    const QString shipped = shippedTemplateFolder();
    if (QFileInfo::exists(path) || shipped.isEmpty()) return path;
    const QString source = store::fileIn(shipped, name);
    if (!QFileInfo(source).isFile()) return path;
    // Copied under a temporary name and renamed: a report printed at the same moment never
    // reads half a template, and QFile::rename leaves a file made meanwhile in place.
    const QString partial = path + QStringLiteral(".copia");
    QFile::remove(partial);
    if (!QFile::copy(source, partial))
        throw store::Error(QStringLiteral("O modelo de relatório %1 não pôde ser copiado de %2 "
                                          "para a população.")
                               .arg(name, source));
    // The copy keeps the program's read-only mode when installed; the population's own file
    // must be editable like the others.
    QFile::setPermissions(
        partial, QFile::permissions(partial) | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
    if (!QFile::rename(partial, path)) QFile::remove(partial);
    return path;
}

}  // namespace reports

#include "workspace/template_copy.h"

#include <QFile>
#include <QFileInfo>

#include "store/error.h"
#include "store/link_guard.h"
#include "store/population_db.h"

namespace workspace {

void copyTemplate(const QString& from, const QString& to) {
    if (!QFileInfo::exists(from))
        throw store::Error(QStringLiteral("Modelo não encontrado: %1").arg(from));
    QFile source(from);
    if (!source.copy(to))
        throw store::Error(QStringLiteral("Não foi possível copiar %1 para %2: %3")
                               .arg(from, to, source.errorString()));
    QFile::setPermissions(
        to, QFile::permissions(to) | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
}

bool provideReportTemplate(const QString& appFolder, const store::Population& population,
                           const QString& name) {
    const QString target = population.fileToWrite(name);
    if (QFileInfo::exists(target)) return false;
    const QString source = store::fileIn(store::fileIn(appFolder, QStringLiteral("Rel")), name);
    if (!QFileInfo::exists(source)) return false;
    copyTemplate(source, target);
    return true;
}

}  // namespace workspace

#include "workspace/population_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "store/error.h"
#include "store/population_db.h"

namespace workspace {

QString populationFolderName(int number) {
    return QStringLiteral("Pop_%1").arg(number, 2, 10, QLatin1Char('0'));
}

QString populationFolderPath(const QString& parent, int number) {
    return QDir(parent).filePath(populationFolderName(number));
}

QStringList scanPopulations(const QString& parent) {
    QStringList found;
    for (int n = 1; n <= maxPopulations; ++n) {
        const QString path = populationFolderPath(parent, n);
        if (!QFileInfo::exists(path)) break;
        found << path;
    }
    return found;
}

namespace {

struct Copy {
    QString from, to;
};

void copyOrThrow(const Copy& c) {
    if (!QFileInfo::exists(c.from))
        throw store::Error(QStringLiteral("Modelo não encontrado: %1").arg(c.from));
    QFile source(c.from);
    if (!source.copy(c.to))
        throw store::Error(QStringLiteral("Não foi possível copiar %1 para %2: %3")
                               .arg(c.from, c.to, source.errorString()));
    // The templates may come from a read-only installation: the copy must be writable.
    QFile::setPermissions(
        c.to, QFile::permissions(c.to) | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
}

}  // namespace

QString createPopulation(const QString& appFolder, const QString& parent) {
    QFileInfo parentInfo(parent);
    if (!parentInfo.isDir())
        throw store::Error(QStringLiteral("A pasta %1 não existe.").arg(parent));
    for (int n = 1; n <= maxPopulations; ++n) {
        const QString folder = populationFolderPath(parent, n);
        if (QFileInfo::exists(folder)) continue;
        if (!QDir().mkdir(folder))
            throw store::Error(
                QStringLiteral("Não foi possível criar a pasta %1 (pasta somente para leitura?).")
                    .arg(folder));
        try {
            const QString ori = store::fileIn(appFolder, QStringLiteral("Ori"));
            const QString rel = store::fileIn(appFolder, QStringLiteral("Rel"));
            for (const QString& name : store::populationDatabaseFiles())
                copyOrThrow({store::fileIn(ori, name), QDir(folder).filePath(name)});
            for (const QString& name : store::reportTemplateFiles())
                copyOrThrow({store::fileIn(rel, name), QDir(folder).filePath(name)});
        } catch (...) {
            QDir(folder).removeRecursively();
            throw;
        }
        return folder;
    }
    return {};
}

}  // namespace workspace

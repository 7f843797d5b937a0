/*
 * Creates a population folder in two stages, so that it appears under its final name only once
 * filled. The constructor copies the databases from "Ori" and the report templates from "Rel" into
 * a hidden folder with a random name; the caller may add data there, and finish() renames it to
 * the first free number. Unless finish() succeeds, the destructor deletes the folder.
 */
#include "workspace/new_population.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include "store/error.h"
#include "store/population_db.h"
#include "workspace/population_folders.h"

namespace workspace {

namespace {

void copyTemplate(const QString& from, const QString& to) {
    if (!QFileInfo::exists(from))
        throw store::Error(QStringLiteral("Modelo não encontrado: %1").arg(from));
    QFile source(from);
    // QFile::copy() fails when the target exists, so a template cannot overwrite another.
    if (!source.copy(to))
        throw store::Error(QStringLiteral("Não foi possível copiar %1 para %2: %3")
                               .arg(from, to, source.errorString()));
    // The templates may come from a read-only installation: the copy must be writable.
    QFile::setPermissions(
        to, QFile::permissions(to) | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
}

}  // namespace

// Returns the lowest free number, so a gap is filled first: with 1 and 3 present it gives 2. Zero
// means that none is free.
int firstFreePopulationNumber(const QString& parent) {
    for (int n = 1; n <= maxPopulations; ++n)
        if (!QFileInfo::exists(populationFolderPath(parent, n))) return n;
    return 0;
}

NewPopulation::NewPopulation(const QString& appFolder, const QString& parent) : parent_(parent) {
    if (!QFileInfo(parent).isDir())
        throw store::Error(QStringLiteral("A pasta %1 não existe.").arg(parent));
    // A hidden name that no population scan lists and no other creation picks.
    path_ = QDir(parent).filePath(QStringLiteral(".Pop_nova-") +
                                  QUuid::createUuid().toString(QUuid::Id128).left(12));
    if (!QDir().mkdir(path_))
        throw store::Error(
            QStringLiteral("Não foi possível criar uma pasta em %1 (pasta somente para leitura?).")
                .arg(parent));
    try {
        const QString ori = store::fileIn(appFolder, QStringLiteral("Ori"));
        const QString rel = store::fileIn(appFolder, QStringLiteral("Rel"));
        for (const QString& name : store::populationDatabaseFiles())
            copyTemplate(store::fileIn(ori, name), QDir(path_).filePath(name));
        for (const QString& name : store::reportTemplateFiles())
            copyTemplate(store::fileIn(rel, name), QDir(path_).filePath(name));
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the folder has to
        // be removed here.
        QDir(path_).removeRecursively();
        throw;
    }
}

NewPopulation::~NewPopulation() {
    if (!finished_) QDir(path_).removeRecursively();
}

QString NewPopulation::finish() {
    // Another creation may take a number meanwhile: the rename never replaces an existing
    // folder, so the next free number is tried.
    for (int n = firstFreePopulationNumber(parent_); n > 0;
         n = firstFreePopulationNumber(parent_)) {
        const QString target = populationFolderPath(parent_, n);
        if (QDir().rename(path_, target)) {
            finished_ = true;
            return target;
        }
        // If the target exists now, another creation took the number and the loop goes on.
        // Otherwise the rename failed for another reason, and trying the same number again could
        // loop forever.
        if (!QFileInfo::exists(target))
            throw store::Error(
                QStringLiteral("Não foi possível renomear %1 para %2.").arg(path_, target));
    }
    // No number was free. The folder keeps its hidden name and the destructor removes it.
    return {};
}

}  // namespace workspace

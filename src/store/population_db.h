#pragma once

// The population's database set: the file names of a population folder and the engine layer
// over which every operation reads and writes them.

#include <QFileInfo>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

#include "store/data_source.h"
#include "store/database.h"
#include "store/error.h"
#include "store/record_set.h"
#include "store/table_scan.h"

namespace store {

// The database files a new population receives: one per schema text of the sources (the
// templates of the application folder's Ori/), by name.
QStringList populationDatabaseFiles();
// The report templates a new population receives: those of the sources' templates/Rel/ (the
// application folder's Rel/), by name.
QStringList reportTemplateFiles();

// The path of `name` inside `folder`, matched without regard to letter case: an existing file
// whose name differs only in case is found ("Amostra.mdb" finds amostra.mdb); otherwise the
// path with the name as given.
QString fileIn(const QString& folder, const QString& name);

// fileIn() for many names of one folder: each name is looked at under its own spelling, and the
// folder is listed once, on the first name not found so, for all the names in another letter
// case (a population copied from an older system often has every file in capitals).
class FolderNames {
public:
    explicit FolderNames(const QString& folder);

    // The file fileIn() gives for `name`, with what the file system says of it.
    QFileInfo find(const QString& name);

private:
    QString folder_;
    std::optional<QHash<QString, QString>> entries_;  // case-folded name → entry
};

// The tree database of a sample unit: the folder, "/", the trimmed number and ".mdb".
QString unitDatabasePath(const QString& populationFolder, const QString& sampleNumber);

// A sample number that may name a file: not empty, not "." or "..", without a path separator
// or a control character. Returns the Portuguese reason when it may not, empty when it may.
QString sampleNumberProblem(const QString& trimmedNumber);

}  // namespace store

#pragma once

// A population: its folder and the files in it, made once where the user names the folder (the
// batch tool's population argument, the window's choice) and handed to every operation.
//
// A population copied from an older system often has its files in capitals (ARBOREAL.MDB), so
// every file is looked up without regard to letter case: first under its own spelling, and on
// the first name not found so, through one listing of the folder that every copy of the value
// shares for the rest of its life (a file created later under the spelling looked up is found
// under that spelling). The value may be used from several threads at once.

#include <QFileInfo>
#include <QString>
#include <memory>

#include "store/schema_names.h"

namespace store {

class FolderNames;

class Population {
public:
    explicit Population(const QString& folder);
    Population() : Population(QString()) {}  // no folder yet

    const QString& folder() const { return folder_; }

    // The path of the file `name` of the folder: the existing file whose name differs only in
    // letter case ("Amostra.mdb" finds amostra.mdb), otherwise the path with the name as given.
    QString file(const QString& name) const;
    // The same with what the file system says of it.
    QFileInfo fileInfo(const QString& name) const;
    // file() of a file the caller is about to write, create or delete: refused (an Error naming
    // it) when it is a symbolic link.
    QString fileToWrite(const QString& name) const;
    // The path of `name` directly in the folder, without a look at the files.
    QString pathOf(const QString& name) const;

    QString arboreal() const { return file(names::arborealFile); }
    QString variables() const { return file(names::variablesFile); }
    QString title() const { return file(names::titleFile); }
    QString unitModel() const { return file(names::unitModelFile); }

    // The tree database of the unit with this trimmed number: the existing file whose name is
    // the number and ".mdb" without regard to letter case (0001.MDB for "0001"), otherwise the
    // path that creating it must use — never a second file beside one that differs in case.
    // Empty when the number cannot name a file (see sampleNumberProblem).
    QString unit(const QString& trimmedNumber) const;
    // The same with what the file system says of it (a null QFileInfo when it cannot).
    QFileInfo unitInfo(const QString& trimmedNumber) const;

private:
    struct Listing;
    QString folder_;
    std::shared_ptr<Listing> listing_;
};

}  // namespace store

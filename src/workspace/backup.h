#pragma once

// The backup of a population's field data: the archive "bck/amostras" written by the archiver
// arj/arj of the application folder, in volumes of at most 1440 KB.

#include <QString>
#include <QStringList>

#include "host/launcher.h"

namespace workspace {

// The program "arj/arj" of the application folder.
QString archiverPath(const QString& appFolder);
// The population's backup folder, "bck".
QString backupFolder(const QString& population);

// The archiver's run: program, arguments (never a shell line) and the folder it runs in.
struct BackupCommand {
    QString program;
    QStringList arguments;
    QString workingFolder;             // the population folder
    QStringList files;                 // what is archived, relative to the population folder
    QStringList unitsWithoutDatabase;  // headers whose unit has no database file yet
};

// What the archiver is given: the population's arboreal.mdb and var.mdb and the database of
// every sample unit that has a header, whatever its number, once each, named relative to the
// population folder ("./0043.mdb", so that no name is read as a switch):
//   a -v1440 <population>/bck/amostras ./arboreal.mdb ./var.mdb ./0001.mdb … -y
// Headers whose number cannot name a file, or whose unit has no database, add nothing.
BackupCommand backupCommand(const QString& appFolder, const QString& population);

// Makes the backup folder ready for a new archive: the folder and its marker "Dir.txt" exist,
// and every file matching "*.a*" (letter case aside) is deleted — the volumes of the earlier
// backup and the copy "Dir.aaa" made of the marker first. "Dir.txt" stays.
void clearBackupFolder(const QString& population);

// Everything before the archiver runs: the archiver must exist (nothing is deleted otherwise),
// the headers are read, then the backup folder is cleared. Returns the archiver's run.
BackupCommand prepareBackup(const QString& appFolder, const QString& population);

// The backup of the window: prepares it and starts the archiver without waiting for it.
// Throws an Error when it cannot be started.
BackupCommand startBackup(const QString& appFolder, const QString& population,
                          host::Launcher& launcher);

}  // namespace workspace

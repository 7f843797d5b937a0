#pragma once

// The backup of a population's field data: the archive "bck/amostras" written by the archiver
// arj/arj of the application folder, in volumes of at most 1440 KB.
//
// A backup never destroys the one before it. Each database is first copied by the engine into
// the snapshot folder "bck/instantaneo" (a consistent copy even while another program writes
// the file, or after a run that was cut off left a journal); the archiver archives the snapshot
// into "bck/nova"; only when it has succeeded is "bck/nova" renamed "bck/pronta", the volumes of
// the earlier backup deleted and the new ones moved into "bck". A failure anywhere before the
// renaming leaves the earlier backup as it was and removes what was half made; a backup cut off
// after it is finished by the next one.

#include <QString>
#include <QStringList>
#include <functional>

#include "store/population.h"

class QProcess;

namespace workspace {

// The program "arj/arj" of the application folder.
QString archiverPath(const QString& appFolder);
// The population's backup folder, "bck".
QString backupFolder(const store::Population& population);

// The archiver's run: program, arguments (never a shell line) and the folder it runs in.
struct BackupCommand {
    store::Population population;
    QString program;
    QStringList arguments;
    QString workingFolder;             // the snapshot folder
    QStringList files;                 // what is archived, relative to the working folder
    QStringList unitsWithoutDatabase;  // headers whose unit has no database file yet
};

// What the archiver is given: the population's arboreal.mdb and var.mdb and the database of
// every sample unit that has a header, whatever its number, once each, named relative to the
// working folder ("./0043.mdb", so that no name is read as a switch):
//   a -v1440 <population>/bck/nova/amostras ./arboreal.mdb ./var.mdb ./0001.mdb … -y
// Headers whose number cannot name a file, or whose unit has no database, add nothing.
BackupCommand backupCommand(const QString& appFolder, const store::Population& population);

// Deletes every file of the backup folder matching "*.a*" (letter case aside) — the volumes of
// the earlier backup and the copy "Dir.aaa" made of the marker first — making the folder and
// its marker "Dir.txt" when missing. "Dir.txt" stays.
void clearBackupFolder(const store::Population& population);

// How the archiver ended.
struct ArchiverOutcome {
    bool started = false;
    bool crashed = false;  // killed or ended abnormally
    int exitCode = 0;
    QString output;      // what it printed, its progress characters taken out
    QString startError;  // why it could not start
};
using ArchiverRun = std::function<ArchiverOutcome(const BackupCommand&)>;

// Starts the archiver with its argument list (no shell), waits for it and reads its output.
ArchiverOutcome runArchiver(const BackupCommand& command);

// Makes the archiver that `process` starts end with the program that started it
// (PR_SET_PDEATHSIG): a program killed in the middle of a backup does not leave it writing a
// half archive that the next backup would meet. Call it before start() on the thread that
// starts the process and lives until it ends.
void endWithThisProgram(QProcess& process);

// Archiver output as a terminal shows it, appended to `shown`: a backspace takes back the
// character before it on the same line (arj redraws its percentage so); carriage returns are
// dropped.
void appendTerminalText(QString& shown, const QString& received);

struct BackupResult {
    BackupCommand command;
    QStringList volumes;  // the new volumes in "bck", by name
    QString output;       // the archiver's
};

// The steps of a backup whose archiver the caller runs (the window runs it without waiting):
// prepareBackup() checks the archiver, finishes or removes what a cut-off backup left, and
// makes the consistent copies; after the archiver, completeBackup() puts the new volumes in
// place of the earlier ones and returns their names, and abandonBackup() removes what the
// failed run made. Errors say that the earlier backup was kept.
BackupCommand prepareBackup(const QString& appFolder, const store::Population& population);
QStringList completeBackup(const BackupCommand& command);
void abandonBackup(const BackupCommand& command);

// The backup, as a whole. Throws an Error naming the cause (no archiver, a file that cannot be
// copied consistently, an archiver that fails, a link inside the population) and saying that the
// earlier backup was kept.
BackupResult backUp(const QString& appFolder, const store::Population& population,
                    const ArchiverRun& run = runArchiver);

}  // namespace workspace

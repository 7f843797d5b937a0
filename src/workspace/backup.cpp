#include "workspace/backup.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <csignal>

#include "store/database_snapshot.h"
#include "store/failure_message.h"
#include "store/link_guard.h"
#include "store/population_db.h"
#include "store/population_units.h"

namespace workspace {

namespace {

const QString markerName = QStringLiteral("Dir.txt");
const QString archiveName = QStringLiteral("amostras");
const QString snapshotName = QStringLiteral("instantaneo");  // the consistent copies
const QString buildingName = QStringLiteral("nova");         // the archiver writes here
const QString readyName = QStringLiteral("pronta");          // complete, not yet in place

// Appended to another message, hence the leading space. It is true only of failures that come
// before clearBackupFolder runs for the new volumes.
const QString keptEarlier = QStringLiteral(" A cópia de segurança anterior foi mantida.");

store::Error fileError(const QString& what, const QString& path, const QString& why) {
    // The arg call with several strings replaces all markers in one pass, so a percent sign in a
    // path is not taken for a marker.
    return store::Error(QStringLiteral("%1 %2: %3").arg(what, path, why));
}

// Has to run before anything in the backup folder is touched, because its message says that
// nothing was changed.
void requireArchiver(const QString& program) {
    const QFileInfo info(program);
    if (!info.isFile() || !info.isExecutable())
        throw store::Error(
            QStringLiteral("O compactador %1 não foi encontrado (ou não pode ser executado). "
                           "Instale o arj e refaça a cópia de segurança; nada foi alterado.")
                .arg(program));
}

QString inBackup(const store::Population& population, const QString& name) {
    return QDir(backupFolder(population)).filePath(name);
}

// A folder of the backup removed with what it holds; a link there is refused, never followed.
void removeFolder(const QString& path) {
    store::refuseSymbolicLink(path);
    // A missing folder is no error. If something could not be removed, prepareBackup notices it,
    // since mkdir fails on a folder that still exists.
    if (QFileInfo(path).isDir()) QDir(path).removeRecursively();
}

// The backup folder with its marker, "Dir.txt", made when missing.
void provideBackupFolder(const store::Population& population) {
    const QString folder = backupFolder(population);
    store::refuseSymbolicLink(folder);
    if (!QDir().mkpath(folder))
        throw fileError(QStringLiteral("Não foi possível criar a pasta"), folder,
                        QStringLiteral("verifique as permissões"));
    const QString marker = store::fileToWrite(folder, markerName);
    if (!QFileInfo::exists(marker)) {
        QFile f(marker);
        if (!f.open(QIODevice::WriteOnly))
            throw fileError(QStringLiteral("Não foi possível criar o arquivo"), marker,
                            f.errorString());
    }
}

// Puts the volumes of a complete new backup ("bck/pronta") in place of the earlier ones.
void installReadyVolumes(const store::Population& population) {
    const QString ready = inBackup(population, readyName);
    store::refuseSymbolicLink(ready);
    if (!QFileInfo(ready).isDir()) return;
    clearBackupFolder(population);
    const QDir from(ready), to(backupFolder(population));
    for (const QString& name : from.entryList(QDir::Files | QDir::Hidden)) {
        if (!QFile::rename(from.filePath(name), to.filePath(name)))
            throw fileError(QStringLiteral("Não foi possível mover o volume"), from.filePath(name),
                            to.filePath(name));
    }
    QDir().rmdir(ready);
}

// Everything a failed or cut-off backup left in the backup folder.
void removeHalfMade(const store::Population& population) {
    removeFolder(inBackup(population, snapshotName));
    removeFolder(inBackup(population, buildingName));
    const QDir dir(backupFolder(population));
    for (const QString& name :
         dir.entryList({QStringLiteral("ARJTEMP.$*")}, QDir::Files | QDir::Hidden))
        QFile::remove(dir.filePath(name));
}

}  // namespace

QString archiverPath(const QString& appFolder) {
    return QDir(appFolder).filePath(QStringLiteral("arj/arj"));
}

QString backupFolder(const store::Population& population) {
    return QDir(population.folder()).filePath(QStringLiteral("bck"));
}

BackupCommand backupCommand(const QString& appFolder, const store::Population& population) {
    BackupCommand cmd;
    cmd.population = population;
    cmd.program = archiverPath(appFolder);
    cmd.workingFolder = inBackup(population, snapshotName);

    QSet<QString> seen;  // file names, letter case aside
    auto add = [&](const QString& path) {
        const QString name = QFileInfo(path).fileName();
        if (seen.contains(name.toLower())) return;
        seen.insert(name.toLower());
        cmd.files << QStringLiteral("./") + name;
    };
    const QString main = population.arboreal();
    const std::vector<store::PopulationUnit> units = store::populationUnits(population);
    add(main);
    const QString variables = population.variables();
    if (QFileInfo(variables).isFile()) add(variables);
    for (const store::PopulationUnit& unit : units) {
        if (unit.file.isEmpty()) continue;  // the number names no file
        if (unit.exists)
            add(unit.file);
        else
            cmd.unitsWithoutDatabase << unit.trimmed;
    }

    cmd.arguments << QStringLiteral("a") << QStringLiteral("-v1440")
                  << QDir(inBackup(population, buildingName)).filePath(archiveName) << cmd.files
                  << QStringLiteral("-y");
    return cmd;
}

void clearBackupFolder(const store::Population& population) {
    provideBackupFolder(population);
    const QString folder = backupFolder(population);
    const QString marker = store::fileIn(folder, markerName);
    // The copy makes sure the deletion always finds a file.
    const QString copy = QDir(folder).filePath(QStringLiteral("Dir.aaa"));
    QFile::remove(copy);
    if (!QFile::copy(marker, copy))
        throw fileError(QStringLiteral("Não foi possível copiar"), marker, copy);

    static const QRegularExpression volumes =
        QRegularExpression::fromWildcard(u"*.a*", Qt::CaseInsensitive);
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!volumes.match(name).hasMatch()) continue;
        QFile f(dir.filePath(name));
        if (!f.remove())
            throw fileError(QStringLiteral("Não foi possível apagar"), f.fileName(),
                            f.errorString());
    }
}

// Applies the control characters to the text as a terminal would: " 5%", three backspaces and
// "10%" leave "10%". A backspace stops at the start of a line. Since shown is carried on, text may
// arrive in pieces, even split before a backspace.
void appendTerminalText(QString& shown, const QString& received) {
    for (const QChar c : received) {
        if (c == u'\b') {
            if (!shown.isEmpty() && !shown.endsWith(u'\n')) shown.chop(1);
        } else if (c == u'\r') {
            continue;  // the line feed after it ends the line
        } else {
            shown += c;
        }
    }
}

void endWithThisProgram(QProcess& process) {
#ifdef __linux__
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(127);  // the program ended before the call above
    });
#else
    (void)process;
#endif
}

ArchiverOutcome runArchiver(const BackupCommand& cmd) {
    QProcess arj;
    endWithThisProgram(arj);
    arj.setProgram(cmd.program);
    arj.setArguments(cmd.arguments);
    arj.setWorkingDirectory(cmd.workingFolder);
    arj.setProcessChannelMode(QProcess::MergedChannels);
    arj.start();
    ArchiverOutcome outcome;
    if (!arj.waitForStarted(-1)) {
        outcome.startError = arj.errorString();
        return outcome;
    }
    outcome.started = true;
    arj.closeWriteChannel();  // a question of the archiver reads the end of input
    arj.waitForFinished(-1);
    appendTerminalText(outcome.output, QString::fromLocal8Bit(arj.readAll()));
    outcome.crashed = arj.exitStatus() != QProcess::NormalExit;
    outcome.exitCode = arj.exitCode();
    return outcome;
}

BackupCommand prepareBackup(const QString& appFolder, const store::Population& population) {
    if (!QFileInfo(population.folder()).isDir())
        throw store::Error(
            QStringLiteral("A pasta da população %1 não foi encontrada.").arg(population.folder()));
    BackupCommand cmd = backupCommand(appFolder, population);
    requireArchiver(cmd.program);
    provideBackupFolder(population);
    // A backup cut off after its archive was complete is finished; one cut off before is
    // removed.
    installReadyVolumes(population);
    removeHalfMade(population);
    try {
        const QString snapshot = inBackup(population, snapshotName);
        const QString building = inBackup(population, buildingName);
        if (!QDir().mkdir(snapshot) || !QDir().mkdir(building))
            throw fileError(QStringLiteral("Não foi possível criar a pasta"), snapshot,
                            QStringLiteral("verifique as permissões"));
        for (const QString& file : cmd.files) {
            const QString name = file.mid(2);  // without "./"
            try {
                store::snapshotDatabase(QDir(population.folder()).filePath(name),
                                        QDir(snapshot).filePath(name));
            } catch (const store::Error& e) {
                throw store::Error(
                    QStringLiteral("O arquivo %1 não pôde ser lido de forma consistente; a cópia "
                                   "de segurança foi interrompida. %2")
                        .arg(QDir(population.folder()).filePath(name), e.message()));
            }
        }
    } catch (const store::Error& e) {
        abandonBackup(cmd);
        throw store::Error(e.message() + keptEarlier);
    }
    return cmd;
}

QStringList completeBackup(const BackupCommand& cmd) {
    const store::Population& population = cmd.population;
    try {
        const QString building = inBackup(population, buildingName);
        removeFolder(inBackup(population, snapshotName));
        for (const QString& name :
             QDir(building).entryList({QStringLiteral("ARJTEMP.$*")}, QDir::Files | QDir::Hidden))
            QFile::remove(QDir(building).filePath(name));
        if (QDir(building).entryList(QDir::Files | QDir::Hidden).isEmpty())
            throw store::Error(
                QStringLiteral("O compactador não gravou nenhum volume em %1.").arg(building));
        if (!QDir().rename(building, inBackup(population, readyName)))
            throw fileError(QStringLiteral("Não foi possível renomear a pasta"), building,
                            inBackup(population, readyName));
    } catch (const store::Error& e) {
        abandonBackup(cmd);
        throw store::Error(e.message() + keptEarlier);
    }
    installReadyVolumes(population);
    return QDir(backupFolder(population))
        .entryList({archiveName + QStringLiteral(".*")}, QDir::Files, QDir::Name);
}

// Errors of the cleaning are swallowed, so that the caller can still report the failure that led
// here.
void abandonBackup(const BackupCommand& cmd) {
    try {
        removeHalfMade(cmd.population);
    } catch (const store::Error&) {
        // a link refused there was not followed; nothing more to remove
    }
}

BackupResult backUp(const QString& appFolder, const store::Population& population,
                    const ArchiverRun& run) {
    BackupResult result;
    result.command = prepareBackup(appFolder, population);
    const BackupCommand& cmd = result.command;
    const ArchiverOutcome outcome = run(cmd);
    result.output = outcome.output;
    QString failure;
    if (!outcome.started)
        failure = QStringLiteral("Não foi possível iniciar o compactador %1: %2.")
                      .arg(cmd.program, outcome.startError);
    else if (outcome.crashed)
        failure = QStringLiteral("O compactador %1 foi interrompido.\n%2")
                      .arg(cmd.program, outcome.output.right(2000));
    else if (outcome.exitCode != 0)
        failure = QStringLiteral(
                      "O compactador terminou com o código %1 (disco cheio?); a nova "
                      "cópia de segurança foi descartada.\n%2")
                      .arg(outcome.exitCode)
                      .arg(outcome.output.right(2000));
    if (!failure.isEmpty()) {
        abandonBackup(cmd);
        throw store::Error(failure + keptEarlier);
    }
    result.volumes = completeBackup(cmd);
    return result;
}

}  // namespace workspace

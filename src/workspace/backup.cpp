#include "workspace/backup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include "store/population_db.h"
#include "store/population_units.h"

namespace workspace {

namespace {

const QString markerName = QStringLiteral("Dir.txt");

store::Error fileError(const QString& what, const QString& path, const QString& why) {
    return store::Error(QStringLiteral("%1 %2: %3").arg(what, path, why));
}

void requireArchiver(const QString& program) {
    const QFileInfo info(program);
    if (!info.isFile() || !info.isExecutable())
        throw store::Error(
            QStringLiteral("O compactador %1 não foi encontrado (ou não pode ser executado). "
                           "Instale o arj e refaça a cópia de segurança; nada foi alterado.")
                .arg(program));
}

}  // namespace

QString archiverPath(const QString& appFolder) {
    return QDir(appFolder).filePath(QStringLiteral("arj/arj"));
}

QString backupFolder(const QString& population) {
    return QDir(population).filePath(QStringLiteral("bck"));
}

BackupCommand backupCommand(const QString& appFolder, const QString& population) {
    BackupCommand cmd;
    cmd.program = archiverPath(appFolder);
    cmd.workingFolder = population;

    QSet<QString> seen;  // file names, letter case aside
    auto add = [&](const QString& path) {
        const QString name = QFileInfo(path).fileName();
        if (seen.contains(name.toLower())) return;
        seen.insert(name.toLower());
        cmd.files << QStringLiteral("./") + name;
    };
    const QString main = store::fileIn(population, QStringLiteral("arboreal.mdb"));
    const std::vector<store::PopulationUnit> units = store::populationUnits(population);
    add(main);
    const QString variables = store::fileIn(population, QStringLiteral("var.mdb"));
    if (QFileInfo(variables).isFile()) add(variables);
    for (const store::PopulationUnit& unit : units) {
        if (unit.file.isEmpty()) continue;  // the number names no file
        if (unit.exists)
            add(unit.file);
        else
            cmd.unitsWithoutDatabase << unit.trimmed;
    }

    cmd.arguments << QStringLiteral("a") << QStringLiteral("-v1440")
                  << QDir(backupFolder(population)).filePath(QStringLiteral("amostras"))
                  << cmd.files << QStringLiteral("-y");
    return cmd;
}

void clearBackupFolder(const QString& population) {
    const QString folder = backupFolder(population);
    if (!QDir().mkpath(folder))
        throw fileError(QStringLiteral("Não foi possível criar a pasta"), folder,
                        QStringLiteral("verifique as permissões"));
    // The marker is made when missing, also in a folder that still holds other files.
    const QString marker = store::fileIn(folder, markerName);
    if (!QFileInfo::exists(marker)) {
        QFile f(marker);
        if (!f.open(QIODevice::WriteOnly))
            throw fileError(QStringLiteral("Não foi possível criar o arquivo"), marker,
                            f.errorString());
    }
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

BackupCommand prepareBackup(const QString& appFolder, const QString& population) {
    if (!QFileInfo(population).isDir())
        throw store::Error(
            QStringLiteral("A pasta da população %1 não foi encontrada.").arg(population));
    BackupCommand cmd = backupCommand(appFolder, population);
    requireArchiver(cmd.program);
    clearBackupFolder(population);
    return cmd;
}

BackupCommand startBackup(const QString& appFolder, const QString& population,
                          host::Launcher& launcher) {
    BackupCommand cmd = prepareBackup(appFolder, population);
    if (!launcher.startDetached(cmd.program, cmd.arguments, cmd.workingFolder))
        throw store::Error(
            QStringLiteral("Não foi possível iniciar o compactador %1.").arg(cmd.program));
    return cmd;
}

}  // namespace workspace

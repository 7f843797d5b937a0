// copia POP: the backup of the population's field data, waiting for the archiver to end.

#include <QDir>
#include <QProcess>

#include "command.h"
#include "store/error.h"
#include "workspace/backup.h"

namespace {

int run(const QStringList& args) {
    if (args.size() != 1)
        return lote::usageError(QStringLiteral("copia"),
                                args.isEmpty()
                                    ? QStringLiteral("Falta a pasta da população.")
                                    : QStringLiteral("Argumento inesperado: %1").arg(args[1]));
    return lote::guarded([&] {
        const QString population = lote::populationArgument(args[0]);
        const workspace::BackupCommand cmd =
            workspace::prepareBackup(lote::appFolder(), population);
        for (const QString& unit : cmd.unitsWithoutDatabase)
            lote::printError(
                QStringLiteral("A amostra %1 não tem arquivo de dados; nada a copiar.").arg(unit));

        QProcess arj;
        arj.setProgram(cmd.program);
        arj.setArguments(cmd.arguments);
        arj.setWorkingDirectory(cmd.workingFolder);
        arj.setProcessChannelMode(QProcess::MergedChannels);
        arj.start();
        if (!arj.waitForStarted(-1))
            throw store::Error(QStringLiteral("Não foi possível iniciar o compactador %1: %2")
                                   .arg(cmd.program, arj.errorString()));
        arj.closeWriteChannel();  // a question of the archiver reads the end of input
        arj.waitForFinished(-1);
        const QString output = QString::fromLocal8Bit(arj.readAll());
        if (arj.exitStatus() != QProcess::NormalExit)
            throw store::Error(QStringLiteral("O compactador %1 foi interrompido.\n%2")
                                   .arg(cmd.program, output.right(2000)));
        if (arj.exitCode() != 0)
            throw store::Error(QStringLiteral("O compactador terminou com o código %1; a cópia de "
                                              "segurança pode estar incompleta.\n%2")
                                   .arg(arj.exitCode())
                                   .arg(output.right(2000)));
        const QStringList volumes =
            QDir(workspace::backupFolder(population))
                .entryList({QStringLiteral("amostras.*")}, QDir::Files, QDir::Name);
        lote::printOut(QStringLiteral("Cópia de segurança de %1 arquivo(s) em %2 volume(s): %3")
                           .arg(cmd.files.size())
                           .arg(volumes.size())
                           .arg(QDir(workspace::backupFolder(population))
                                    .filePath(QStringLiteral("amostras"))));
        lote::printOut(QStringLiteral("O compactador terminou com o código 0."));
        return lote::ok;
    });
}

const lote::Registration reg{
    {QStringLiteral("copia"), QStringLiteral("copia POP"),
     QStringLiteral("copia de segurança: arboreal.mdb, var.mdb e as amostras com cabeçalho em "
                    "POP/bck/amostras (volumes de 1440 KB), esperando o compactador"),
     run}};

}  // namespace

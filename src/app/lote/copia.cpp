// copia POP: the backup of the population's field data, waiting for the archiver to end.

#include <QDir>

#include "command.h"
#include "workspace/backup.h"

namespace {

int run(const QStringList& args) {
    if (args.size() != 1)
        return lote::usageError(QStringLiteral("copia"),
                                args.isEmpty()
                                    ? QStringLiteral("Falta a pasta da população.")
                                    : QStringLiteral("Argumento inesperado: %1").arg(args[1]));
    return lote::guarded([&] {
        const store::Population population = lote::populationArgument(args[0]);
        const workspace::BackupResult backup = workspace::backUp(lote::appFolder(), population);
        for (const QString& unit : backup.command.unitsWithoutDatabase)
            lote::printError(
                QStringLiteral("A amostra %1 não tem arquivo de dados; nada a copiar.").arg(unit));
        lote::printOut(QStringLiteral("Cópia de segurança de %1 arquivo(s) em %2 volume(s): %3")
                           .arg(backup.command.files.size())
                           .arg(backup.volumes.size())
                           .arg(QDir(workspace::backupFolder(population))
                                    .filePath(QStringLiteral("amostras"))));
        lote::printOut(QStringLiteral("O compactador terminou com o código 0."));
        return lote::ok;
    });
}

// Nothing refers to this object by name: its constructor, run at program start, puts the command
// in the list.
const lote::Registration reg{
    {QStringLiteral("copia"), QStringLiteral("copia POP"),
     QStringLiteral("copia de segurança: arboreal.mdb, var.mdb e as amostras com cabeçalho em "
                    "POP/bck/amostras (volumes de 1440 KB), esperando o compactador; a cópia "
                    "anterior só é substituída quando a nova está completa"),
     run}};

}  // namespace

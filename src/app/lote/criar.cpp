// criar [--pasta DIR]: creates the next population folder from the program's templates.

#include <QDir>

#include "command.h"
#include "workspace/population_folders.h"

namespace {

int run(const QStringList& args) {
    QString parent = lote::appFolder();
    for (int i = 0; i < args.size(); ++i) {
        // The option counts only with a value after it, so a final --pasta is reported as an
        // unexpected argument. If it is repeated, the last folder wins.
        if (args[i] == u"--pasta" && i + 1 < args.size()) {
            // Advancing i here consumes the folder, which the loop would otherwise take for
            // another argument.
            parent = QDir(args[++i]).absolutePath();
        } else {
            return lote::usageError("criar",
                                    QStringLiteral("Argumento inesperado: %1").arg(args[i]));
        }
    }
    return lote::guarded([&] {
        const QString created = workspace::createPopulation(lote::appFolder(), parent);
        // An empty path means that no population number was free; this is an ordinary return
        // value, not an exception, so it needs its own message and failure status.
        if (created.isEmpty()) {
            lote::printError(
                QStringLiteral("Já existem as 99 populações em %1; nenhuma foi criada.")
                    .arg(parent));
            return lote::failure;
        }
        lote::printOut(created);
        return lote::ok;
    });
}

const lote::Registration reg{{QStringLiteral("criar"), QStringLiteral("criar [--pasta DIR]"),
                              QStringLiteral("cria a próxima população (Pop_01 … Pop_99) em DIR "
                                             "(padrão: a pasta do programa) e mostra seu caminho"),
                              run}};

}  // namespace

// criar [--pasta DIR]: creates the next population folder from the program's templates, under
// DIR or the user's populations folder.

#include "command.h"
#include "options.h"
#include "workspace/population_folders.h"

namespace {

int run(const QStringList& args) {
    const lote::Arguments a = lote::splitArguments(args, {QStringLiteral("--pasta")});
    if (!a.problem.isEmpty()) return lote::usageError(QStringLiteral("criar"), a.problem);
    if (!a.positional.isEmpty())
        return lote::usageError(QStringLiteral("criar"),
                                QStringLiteral("Argumento inesperado: %1").arg(a.positional[0]));
    return lote::guarded([&] {
        const QString parent = lote::populationsParent(a.options.value(QStringLiteral("--pasta")));
        const QString created = workspace::createPopulation(lote::appFolder(), parent);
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

const lote::Registration reg{
    {QStringLiteral("criar"), QStringLiteral("criar [--pasta DIR]"),
     QStringLiteral("cria a próxima população (Pop_01 … Pop_99) em DIR "
                    "(padrão: a pasta das populações) e mostra seu caminho"),
     run}};

}  // namespace

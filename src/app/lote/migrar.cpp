// migrar ORIGEM [--pasta DIR]: carries a population kept by an older installation in the Jet
// (Access) format into a new population.

#include <QDir>

#include "command.h"
#include "options.h"
#include "workspace/migration.h"

namespace {

int run(const QStringList& args) {
    const lote::Arguments a = lote::splitArguments(args, {QStringLiteral("--pasta")});
    if (!a.problem.isEmpty()) return lote::usageError(QStringLiteral("migrar"), a.problem);
    if (a.positional.size() != 1)
        return lote::usageError(
            QStringLiteral("migrar"),
            a.positional.isEmpty()
                ? QStringLiteral("Falta a pasta da população antiga.")
                : QStringLiteral("Argumento inesperado: %1").arg(a.positional[1]));
    const QString source = QDir::cleanPath(QDir(a.positional[0]).absolutePath());
    return lote::guarded([&] {
        const QString parent = lote::populationsParent(a.options.value(QStringLiteral("--pasta")));
        lote::ProgressBar bar(QStringLiteral("Migração"));
        const workspace::MigrationSummary summary = workspace::migratePopulation(
            lote::appFolder(), source, parent, [&](int percent) { bar.set(percent); });
        lote::printOut(summary.text());
        return lote::ok;
    });
}

const lote::Registration reg{
    {QStringLiteral("migrar"), QStringLiteral("migrar ORIGEM [--pasta DIR]"),
     QStringLiteral("cria a próxima população em DIR (padrão: a pasta das populações) com os dados "
                    "de campo da população antiga ORIGEM, no formato Jet (Access), e mostra o "
                    "resumo"),
     run}};

}  // namespace

#include "app/population_choice.h"

#include <QFileInfo>
#include <vector>

#include "store/error.h"
#include "store/schema_names.h"

namespace app {

namespace {

struct SourceTarget {
    store::DataSource* source;
    const QString& file;
    const QString& table;
};

namespace names = store::names;

// The bound panels and the processing reports rely on this order.
std::vector<SourceTarget> populationSources(ui::AppState& s) {
    return {
        {&s.headers, names::arborealFile, names::headerTable},
        {&s.headingLine, names::titleFile, names::titleTable},
        {&s.speciesRegister, names::arborealFile, names::speciesTable},
        {&s.variables, names::variablesFile, names::table0},
        {&s.results[1], names::calcFile, names::table0},
        {&s.results[2], names::calcFile, names::table0},
        {&s.results[3], names::calcFile, names::table0},
        {&s.results[7], names::calcStrataFile, names::table0},
        {&s.results[8], names::calcStrataFile, names::table0},
        {&s.results[9], names::calcStrataFile, names::table0},
        {&s.results[10], names::statisticsFile, names::table0},
        {&s.results[11], names::statisticsFile, names::table0},
        {&s.results[13], names::statisticsFile, names::table1},
        {&s.results[14], names::statisticsFile, names::table1},
        {&s.reportHeading, names::titleFile, names::titleTable},
    };
}

}  // namespace

QString populationFolderProblem(const QString& folder) {
    const QFileInfo info(folder);
    if (!info.exists())
        return QStringLiteral("A pasta da população \"%1\" não existe.").arg(folder);
    // Existence is tested first because isDir() is also false for a missing path, which would give
    // the wrong message.
    if (!info.isDir()) return QStringLiteral("\"%1\" não é uma pasta de população.").arg(folder);
    // On a Unix folder the read permission lets its names be listed and the execute permission
    // lets files inside be opened, so both are needed.
    if (!info.isReadable() || !info.isExecutable())
        return QStringLiteral("A pasta da população \"%1\" não pode ser lida.").arg(folder);
    if (!info.isWritable())
        return QStringLiteral(
                   "A pasta da população \"%1\" é somente leitura: os dados não poderiam ser "
                   "gravados.")
            .arg(folder);
    return {};
}

void pointPopulationSources(ui::AppState& state) {
    for (const SourceTarget& t : populationSources(state)) {
        t.source->point(state.population.file(t.file), t.table);
        t.source->refresh();
    }
}

QStringList closeWindowSources(ui::AppState& state) {
    QStringList problems;
    std::vector<store::DataSource*> sources{&state.trees};
    for (const SourceTarget& t : populationSources(state)) sources.push_back(t.source);
    for (store::DataSource* source : sources) {
        // Each source has its own try, so one that cannot write its edits adds a message and the
        // rest are still closed.
        try {
            source->close();
        } catch (const store::Error& e) {
            problems << e.message();
        }
    }
    return problems;
}

}  // namespace app

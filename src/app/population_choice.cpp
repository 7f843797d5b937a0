/*
 * Checks a population folder and moves the window's bound data sources onto its files. One table
 * pairs each source with a file and a table name; pointing walks it front to back, and closing
 * walks the same table after Data2, so a source added there is both pointed and closed. The table
 * holds pointers into the AppState, which must outlive any use of them.
 */
#include "app/population_choice.h"

#include <QFileInfo>
#include <vector>

#include "store/error.h"
#include "store/population_db.h"

namespace app {

namespace {

struct SourceTarget {
    store::DataSource* source;
    const char* file;
    const char* table;
};

// The bound panels and the processing reports rely on this order.
std::vector<SourceTarget> populationSources(ui::AppState& s) {
    return {
        {&s.headers, "arboreal.mdb", "Cab_Amostra"},
        {&s.headingLine, "titulo.mdb", "Tit"},
        {&s.speciesRegister, "arboreal.mdb", "Cad_Espécies"},
        {&s.variables, "var.mdb", "0"},
        {&s.results[1], "calc.mdb", "0"},
        {&s.results[2], "calc.mdb", "0"},
        {&s.results[3], "calc.mdb", "0"},
        {&s.results[7], "calc_fis.mdb", "0"},
        {&s.results[8], "calc_fis.mdb", "0"},
        {&s.results[9], "calc_fis.mdb", "0"},
        {&s.results[10], "stat.mdb", "0"},
        {&s.results[11], "stat.mdb", "0"},
        {&s.results[13], "stat.mdb", "1"},
        {&s.results[14], "stat.mdb", "1"},
        {&s.reportHeading, "titulo.mdb", "Tit"},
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

void pointPopulationSources(ui::AppState& state, const QString& folder) {
    // An error leaves the loop at once: sources earlier in the table already point at the new
    // folder, later ones have not been moved.
    for (const SourceTarget& t : populationSources(state)) {
        t.source->point(store::fileIn(folder, QString::fromUtf8(t.file)),
                        QString::fromUtf8(t.table));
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

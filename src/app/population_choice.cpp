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
        {&s.data1, "arboreal.mdb", "Cab_Amostra"},
        {&s.data3, "titulo.mdb", "Tit"},
        {&s.data4, "arboreal.mdb", "Cad_Espécies"},
        {&s.data7, "var.mdb", "0"},
        {&s.data8[1], "calc.mdb", "0"},
        {&s.data8[2], "calc.mdb", "0"},
        {&s.data8[3], "calc.mdb", "0"},
        {&s.data8[7], "calc_fis.mdb", "0"},
        {&s.data8[8], "calc_fis.mdb", "0"},
        {&s.data8[9], "calc_fis.mdb", "0"},
        {&s.data8[10], "stat.mdb", "0"},
        {&s.data8[11], "stat.mdb", "0"},
        {&s.data8[13], "stat.mdb", "1"},
        {&s.data8[14], "stat.mdb", "1"},
        {&s.data9, "titulo.mdb", "Tit"},
    };
}

}  // namespace

QString populationFolderProblem(const QString& folder) {
    const QFileInfo info(folder);
    if (!info.exists())
        return QStringLiteral("A pasta da população \"%1\" não existe.").arg(folder);
    if (!info.isDir()) return QStringLiteral("\"%1\" não é uma pasta de população.").arg(folder);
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
    for (const SourceTarget& t : populationSources(state)) {
        t.source->point(store::fileIn(folder, QString::fromUtf8(t.file)),
                        QString::fromUtf8(t.table));
        t.source->refresh();
    }
}

QStringList closeWindowSources(ui::AppState& state) {
    QStringList problems;
    std::vector<store::DataSource*> sources{&state.data2};
    for (const SourceTarget& t : populationSources(state)) sources.push_back(t.source);
    for (store::DataSource* source : sources) {
        try {
            source->close();
        } catch (const store::Error& e) {
            problems << e.message();
        }
    }
    return problems;
}

}  // namespace app

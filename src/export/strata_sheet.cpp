// The sheet "Estratos": the stratified estimates of the last processing run (estratos.mdb), one
// row per stratum and variable, then one per variable for the stratified estimate, with the
// allocation of the primary units on the rows of volume. No rows when the last run was not
// stratified (or was made before the file existed).

#include <QFileInfo>
#include <map>

#include "export/sheets.h"
#include "store/population_db.h"
#include "store/table_scan.h"

namespace spreadsheet {

namespace {

using Record = std::vector<QVariant>;

std::vector<Record> recordsOf(store::Database& db, const QString& table,
                              const QStringList& fields) {
    std::vector<Record> records;
    store::scanTable(db, table, fields,
                     [&](qint64, const Record& values) { records.push_back(values); });
    return records;
}

Cell number(const QVariant& v) {
    return numberCell(v.toDouble());
}

}  // namespace

void writeStrataSheet(const ExportSource& s, SheetOutput& out) {
    const std::vector<Column> columns{{QStringLiteral("Estrato"), -1},
                                      {QStringLiteral("Variável"), -1},
                                      {QStringLiteral("Área (ha)"), 2},
                                      {QStringLiteral("UP"), 0},
                                      {QStringLiteral("Média/ha"), 4},
                                      {QStringLiteral("EP"), 4},
                                      {QStringLiteral("GL"), 2},
                                      {QStringLiteral("t"), 4},
                                      {QStringLiteral("LI/ha"), 4},
                                      {QStringLiteral("LS/ha"), 4},
                                      {QStringLiteral("Erro (%)"), 2},
                                      {QStringLiteral("Total"), 2},
                                      {QStringLiteral("LI total"), 2},
                                      {QStringLiteral("LS total"), 2},
                                      {QStringLiteral("UP proporcional"), 0},
                                      {QStringLiteral("UP Neyman"), 0}};
    const QString path = s.population.file(QStringLiteral("estratos.mdb"));
    std::vector<Record> strata, estimates, allocation;
    if (QFileInfo(path).isFile()) {
        store::Database db(path);
        strata = recordsOf(db, QStringLiteral("Estratos"),
                           {"Fisionomia", "Área", "n", "Media_Vol_ha", "EP_Vol_ha", "Media_G_ha",
                            "EP_G_ha", "Media_N_ha", "EP_N_ha"});
        estimates = recordsOf(db, QStringLiteral("Estratificada"),
                              {"Variavel", "Media", "EP", "GL", "t", "LI", "LS", "Erro_pct",
                               "Total", "LI_Total", "LS_Total"});
        allocation =
            recordsOf(db, QStringLiteral("Alocacao"), {"Fisionomia", "n_proporcional", "n_Neyman"});
    }
    out.info(QStringLiteral("Processamento"),
             textCell(strata.empty() ? QStringLiteral("não estratificado")
                                     : QStringLiteral("estratificado")));
    out.headings(columns);
    if (strata.empty()) return;
    std::map<QString, const Record*> allocated;
    for (const Record& a : allocation) allocated[a[0].toString()] = &a;
    static const char* const variables[] = {"Volume", "Área basal", "Árvores"};
    double area = 0, units = 0, proportional = 0, neyman = 0;
    for (const Record& r : strata) {
        area += r[1].toDouble();
        units += r[2].toDouble();
        const auto a = allocated.find(r[0].toString());
        for (int k = 0; k < 3; ++k) {
            std::vector<Cell> cells(columns.size());
            cells[0] = textCell(r[0].toString());
            cells[1] = textCell(QString::fromUtf8(variables[k]));
            cells[2] = number(r[1]);
            cells[3] = number(r[2]);
            cells[4] = number(r[size_t(3 + 2 * k)]);
            cells[5] = number(r[size_t(4 + 2 * k)]);
            cells[11] = numberCell(r[size_t(3 + 2 * k)].toDouble() * r[1].toDouble());
            if (k == 0 && a != allocated.end()) {
                cells[14] = number((*a->second)[1]);
                cells[15] = number((*a->second)[2]);
                proportional += (*a->second)[1].toDouble();
                neyman += (*a->second)[2].toDouble();
            }
            out.row(cells);
        }
    }
    for (size_t k = 0; k < estimates.size(); ++k) {
        const Record& e = estimates[k];
        std::vector<Cell> cells(columns.size());
        cells[0] = textCell(QStringLiteral("Estratificada"));
        cells[1] = textCell(e[0].toString());
        cells[2] = numberCell(area);
        cells[3] = numberCell(units);
        for (size_t i = 1; i < e.size(); ++i) cells[3 + i] = number(e[i]);
        if (k == 0) {
            cells[14] = numberCell(proportional);
            cells[15] = numberCell(neyman);
        }
        out.row(cells);
    }
}

}  // namespace spreadsheet

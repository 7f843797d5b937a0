// The sheets of the forest structure, as the last processing run left it in estrutura.mdb:
// the phytosociology with the diversity, the diameter distribution and the sufficiency.

#include <QFileInfo>

#include "export/sheets.h"
#include "store/population_db.h"

namespace spreadsheet {

namespace {

using Record = std::vector<QVariant>;

// A column of a sheet and the field of estrutura.mdb it shows.
struct FieldColumn {
    const char* field;
    const char* heading;
    int decimals;  // -1: a text; -2: a yes/no field shown as "Sim" or "Não"
};
constexpr int yesNo = -2;

// The records of a table of estrutura.mdb in table order, the fields of the columns in their
// order; none when the population was last processed before the file existed.
std::vector<Record> structureRecords(const ExportSource& s, const char* table,
                                     const std::vector<FieldColumn>& columns) {
    std::vector<Record> records;
    const QString path = store::fileIn(s.folder, QStringLiteral("estrutura.mdb"));
    if (!QFileInfo(path).isFile()) return records;
    QStringList fields;
    for (const FieldColumn& c : columns) fields << QString::fromUtf8(c.field);
    store::Database db(path);
    store::scanTable(db, QString::fromUtf8(table), fields,
                     [&](qint64, const Record& values) { records.push_back(values); });
    return records;
}

// The headings, then one row per record of the table.
void writeTable(const ExportSource& s, SheetOutput& out, const char* table,
                const std::vector<FieldColumn>& columns) {
    std::vector<Column> headings;
    for (const FieldColumn& c : columns)
        headings.push_back({QString::fromUtf8(c.heading), c.decimals == yesNo ? -1 : c.decimals});
    out.headings(headings);
    for (const Record& r : structureRecords(s, table, columns)) {
        std::vector<Cell> cells;
        for (size_t i = 0; i < columns.size(); ++i) {
            const int decimals = columns[i].decimals;
            if (decimals == yesNo)
                cells.push_back(
                    textCell(r[i].toBool() ? QStringLiteral("Sim") : QStringLiteral("Não")));
            else if (decimals < 0)
                cells.push_back(textCell(r[i].toString()));
            else
                cells.push_back(numberCell(r[i].toDouble()));
        }
        out.row(cells);
    }
}

}  // namespace

void writePhytosociologySheet(const ExportSource& s, SheetOutput& out) {
    static const std::vector<FieldColumn> diversity{{"S", "Espécies (S)", 0},
                                                    {"N", "Árvores (N)", 0},
                                                    {"H", "Shannon (H')", 4},
                                                    {"C", "Simpson (C)", 4},
                                                    {"J", "Pielou (J)", 4}};
    const std::vector<Record> d = structureRecords(s, "Diversidade", diversity);
    for (size_t i = 0; !d.empty() && i < diversity.size(); ++i)
        out.info(QString::fromUtf8(diversity[i].heading), numberCell(d.front()[i].toDouble()));
    writeTable(s, out, "Fitossociologia",
               {{"Código", "Código", -1},
                {"Nome_Vulgar", "Nome vulgar", -1},
                {"Nome_Científico", "Nome científico", -1},
                {"N", "N", 0},
                {"DA", "DA (árv./ha)", 2},
                {"DR", "DR (%)", 2},
                {"FA", "FA (%)", 2},
                {"FR", "FR (%)", 2},
                {"DoA", "DoA (m²/ha)", 4},
                {"DoR", "DoR (%)", 2},
                {"IVC", "IVC", 2},
                {"IVI", "IVI", 2}});
}

void writeDistributionSheet(const ExportSource& s, SheetOutput& out) {
    writeTable(s, out, "Distribuicao",
               {{"Código", "Código", -1},
                {"Classe", "Classe", 0},
                {"Limite_Inf", "DAP mínimo (cm)", 2},
                {"Limite_Sup", "DAP máximo (cm)", 2},
                {"N_ha", "N/ha", 2},
                {"G_ha", "G/ha (m²/ha)", 4},
                {"V_ha", "V/ha (m³/ha)", 4}});
}

void writeSufficiencySheet(const ExportSource& s, SheetOutput& out) {
    writeTable(s, out, "Suficiencia",
               {{"Variavel", "Variável", -1},
                {"CV", "CV (%)", 2},
                {"E_alvo", "Erro requerido (%)", 2},
                {"n_medido", "UP medidas", 0},
                {"n_necessario", "UP necessárias", 0},
                {"Suficiente", "Suficiente", yesNo}});
}

}  // namespace spreadsheet

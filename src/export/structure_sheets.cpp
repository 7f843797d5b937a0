// The sheets of the forest structure, as the last processing run left it in estrutura.mdb:
// the phytosociology with the diversity, the diameter distribution and the sufficiency.

#include "export/result_table_sheet.h"
#include "export/sheets.h"

namespace spreadsheet {

namespace {

const QString structureFile = QStringLiteral("estrutura.mdb");

void writeTable(const ExportSource& s, SheetOutput& out, const char* table,
                const std::vector<FieldColumn>& columns) {
    writeResultTable(s, out, structureFile, table, columns);
}

}  // namespace

void writePhytosociologySheet(const ExportSource& s, SheetOutput& out) {
    static const std::vector<FieldColumn> diversity{{"S", "Espécies (S)", 0},
                                                    {"N", "Árvores (N)", 0},
                                                    {"H", "Shannon (H')", 4},
                                                    {"C", "Simpson (C)", 4},
                                                    {"J", "Pielou (J)", 4}};
    const std::vector<Record> d = resultRecords(s, structureFile, "Diversidade", diversity);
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

// The commercial stock, as the last processing run left it in estoque.mdb: the selection and
// the t of the limits above the headings, then one row per commercial species and the row "*"
// of all of them.

#include "export/result_table_sheet.h"
#include "export/sheets.h"

namespace spreadsheet {

void writeCommercialStockSheet(const ExportSource& s, SheetOutput& out) {
    const QString file = QStringLiteral("estoque.mdb");
    static const std::vector<FieldColumn> selection{{"DAP_min", "Diâmetro mínimo de corte (cm)", 1},
                                                    {"Qualidades", "Qualidades comerciais", -1},
                                                    {"t_Student", "t de Student", 4},
                                                    {"GL", "Graus de liberdade", 0}};
    const std::vector<Record> first = resultRecords(s, file, "Estoque", selection);
    for (size_t i = 0; !first.empty() && i < selection.size(); ++i)
        out.info(QString::fromUtf8(selection[i].heading),
                 selection[i].decimals < 0 ? textCell(first.front()[i].toString())
                                           : numberCell(first.front()[i].toDouble()));
    writeResultTable(s, out, file, "Estoque",
                     {{"Código", "Código", -1},
                      {"Nome_Vulgar", "Nome vulgar", -1},
                      {"N", "Árvores medidas", 0},
                      {"N_ha", "N/ha", 2},
                      {"G_ha", "G/ha (m²/ha)", 4},
                      {"V_ha", "V/ha (m³/ha)", 4},
                      {"EP_V_ha", "Erro padrão (m³/ha)", 4},
                      {"LI_V_ha", "LI V/ha (m³/ha)", 4},
                      {"LS_V_ha", "LS V/ha (m³/ha)", 4},
                      {"Erro_pct", "Erro de amostragem (%)", 2},
                      {"V_total", "V total (m³)", 2},
                      {"LI_V_total", "LI V total (m³)", 2},
                      {"LS_V_total", "LS V total (m³)", 2}});
}

}  // namespace spreadsheet

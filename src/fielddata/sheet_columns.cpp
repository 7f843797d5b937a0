#include "fielddata/sheet_columns.h"

#include "fielddata/csv_sheet.h"

namespace fielddata {

const std::vector<SheetColumn>& treeSheetColumns() {
    static const std::vector<SheetColumn> columns = {
        {"UP", {"UP", "Unidade", "Número", "Conglomerado", "Unidade amostral", "UA"}},
        {"US", {"US", "Subparcela"}},
        {"Piq", {"Piq", "Piquete"}},
        {"Nº", {"Nº", "N", "Nro", "Árvore", "Num"}},
        {"Código", {"Código", "Cod", "Espécie"}},
        {"CAP", {"CAP"}},
        {"H_Com", {"H_Com", "Altura", "HC", "H"}},
        {"QL", {"QL", "Qualidade"}},
        {"Observações", {"Observações", "Obs"}},
    };
    return columns;
}

QStringList treeColumnNames(const QString& field) {
    for (const SheetColumn& c : treeSheetColumns())
        if (c.field == field) return c.names;
    return {};
}

int columnIn(const QStringList& header, const QStringList& names) {
    for (int i = 0; i < header.size(); ++i)
        for (const QString& n : names)
            if (columnKey(header[i]) == columnKey(n)) return i;
    return -1;
}

}  // namespace fielddata

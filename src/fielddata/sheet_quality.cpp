#include "fielddata/sheet_quality.h"

#include <QStringList>
#include <exception>

#include "fielddata/csv_sheet.h"
#include "fielddata/sheet_file.h"

namespace fielddata {

namespace {

// The column of the header that goes by one of `names`, as the import matches them; -1 if none.
int columnOf(const Sheet& sheet, const QStringList& names) {
    for (int i = 0; i < sheet.header.size(); ++i)
        for (const QString& n : names)
            if (columnKey(sheet.header[i]) == columnKey(n)) return i;
    return -1;
}

QString cell(const SheetRow& row, int column) {
    return column >= 0 && column < row.cells.size() ? row.cells[column].trimmed() : QString();
}

}  // namespace

long long sheetTreesWithoutQuality(const QString& sheetPath, const QString& sheetName) {
    try {
        const Sheet sheet = readSheetFile(sheetPath, sheetName);
        const int unit =
            columnOf(sheet, {"UP", "Unidade", "Número", "Conglomerado", "Unidade amostral", "UA"});
        const int quality = columnOf(sheet, {"QL", "Qualidade"});
        long long count = 0;
        for (const SheetRow& row : sheet.rows)
            if (!cell(row, unit).isEmpty() && cell(row, quality).isEmpty()) ++count;
        return count;
    } catch (const std::exception&) {
        return 0;
    }
}

}  // namespace fielddata

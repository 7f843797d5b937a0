#include "fielddata/sheet_quality.h"

#include <QStringList>
#include <exception>

#include "fielddata/csv_sheet.h"
#include "fielddata/sheet_columns.h"
#include "fielddata/sheet_file.h"

namespace fielddata {

namespace {

QString cell(const SheetRow& row, int column) {
    return column >= 0 && column < row.cells.size() ? row.cells[column].trimmed() : QString();
}

}  // namespace

long long sheetTreesWithoutQuality(const QString& sheetPath, const QString& sheetName) {
    try {
        const Sheet sheet = readSheetFile(sheetPath, sheetName);
        const int unit = columnIn(sheet.header, treeColumnNames(QStringLiteral("UP")));
        const int quality = columnIn(sheet.header, treeColumnNames(QStringLiteral("QL")));
        long long count = 0;
        for (const SheetRow& row : sheet.rows)
            if (!cell(row, unit).isEmpty() && cell(row, quality).isEmpty()) ++count;
        return count;
    } catch (const std::exception&) {
        return 0;
    }
}

}  // namespace fielddata

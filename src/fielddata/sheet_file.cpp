#include "fielddata/sheet_file.h"

#include "fielddata/xlsx_sheet.h"
#include "store/error.h"

namespace fielddata {

namespace {

void refuseSheetNameOfText(const QString& path, const QString& sheetName) {
    if (!sheetName.isEmpty())
        throw store::Error(QStringLiteral("A planilha %1 é um arquivo de texto (CSV): ela não tem "
                                          "planilhas com nome (\"%2\").")
                               .arg(path, sheetName));
}

}  // namespace

Sheet readSheetFile(const QString& path, const QString& sheetName) {
    if (isXlsxPath(path)) return readXlsxSheet(path, sheetName);
    refuseSheetNameOfText(path, sheetName);
    return readSheet(path);
}

std::unique_ptr<RowSource> openSheetRows(const QString& path, const QString& sheetName) {
    if (isXlsxPath(path)) return std::make_unique<XlsxRows>(path, sheetName);
    refuseSheetNameOfText(path, sheetName);
    return std::make_unique<CsvRows>(path);
}

}  // namespace fielddata

#pragma once

// A field sheet as users keep it: an Excel workbook (.xlsx) or a text sheet (CSV), read into the
// same rows, so that every import reads both alike.

#include <QString>
#include <memory>

#include "fielddata/csv_sheet.h"
#include "fielddata/sheet_rows.h"

namespace fielddata {

// Reads the workbook's sheet `sheetName` (the first when empty) when the file is a workbook,
// the CSV text otherwise; a sheet name given for a CSV file is refused. Throws a store::Error
// naming the file as readSheet() and readXlsxSheet() do.
Sheet readSheetFile(const QString& path, const QString& sheetName = {});

// The same choice for the rows one at a time (a field sheet of any size).
std::unique_ptr<RowSource> openSheetRows(const QString& path, const QString& sheetName = {});

}  // namespace fielddata

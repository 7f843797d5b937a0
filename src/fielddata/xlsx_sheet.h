#pragma once

// A sheet of an Excel workbook (.xlsx), read into the same rows as a sheet saved as CSV, so that
// every import reads both alike. The workbook is a zip package of XML parts (Office Open XML,
// ECMA-376): libzip opens the package and Qt's QXmlStreamReader reads the parts as they are
// unpacked, never a whole part in memory beyond the shared strings.
//
// Cells are given as the CSV import reads text: a text cell (shared or inline string, a
// formula's text result) as written; a number as its digits with the decimal point and no
// exponent ("31.4", "0.000125"); a number formatted as a date as "dd/mm/aaaa" (with "hh:mm" when
// it holds a time of day); a boolean as "1" or "0"; an error value ("#N/D") as its text. Empty
// cells between filled ones are empty texts, and a row without any cell filled is left out.

#include <QString>
#include <QStringList>
#include <memory>

#include "fielddata/csv_sheet.h"
#include "fielddata/sheet_rows.h"

namespace fielddata {

// Whether the file looks like a workbook to be read by readXlsxSheet(): its name ends in
// ".xlsx" or ".xlsm" (letter case aside).
bool isXlsxPath(const QString& path);

// The names of the workbook's sheets, in the workbook's order. Throws a store::Error naming the
// file when it is not a workbook (not a zip package, or without its workbook part), is
// protected by a password (an encrypted package is not a zip), or is damaged.
QStringList xlsxSheetNames(const QString& path);

// The rows of the sheet named `sheetName` (letter case aside), or of the first sheet when it is
// empty, unpacked as they are asked for: its first row with a cell filled is the header, the
// others the rows (`line` is the row's number in the sheet). The separator is ';', so that a
// text cell typed with the decimal comma ("31,4") reads as the number it shows. The
// constructor throws a store::Error naming the file (and the sheet) as xlsxSheetNames() does,
// and when there is no such sheet or it has no header row; next() throws when the rest of the
// sheet is damaged.
class XlsxRows : public RowSource {
public:
    XlsxRows(const QString& path, const QString& sheetName = {});
    ~XlsxRows() override;
    XlsxRows(const XlsxRows&) = delete;
    XlsxRows& operator=(const XlsxRows&) = delete;

    QString path() const override;
    QChar separator() const override { return u';'; }
    const QStringList& header() const override { return header_; }
    bool next(SheetRow& row) override;
    QString sheetName() const;  // as the workbook spells it

private:
    struct State;
    std::unique_ptr<State> state_;
    QStringList header_;
};

// The whole sheet at once (a register sheet, small), read as XlsxRows reads it.
Sheet readXlsxSheet(const QString& path, const QString& sheetName = {});

}  // namespace fielddata

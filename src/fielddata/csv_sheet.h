#pragma once

// A spreadsheet saved as text (CSV), read as the spreadsheets of our users save it: the
// separator ";", "," or tab, read from the header line; UTF-8 with or without its mark, or
// Windows-1252 when the file is not valid UTF-8; CR LF or LF line ends; quoted fields with
// doubled quotes. The fields are split by libcsv. Cells are kept as written (no blanks taken
// off), so a sheet written from the records gives them back.
//
// The file is read in pieces and its rows handed over one at a time: memory stays within a
// fixed bound whatever the file's size, and a row longer than maxRowBytes (a file that is no
// sheet, a quote never closed) is refused with the line where it begins.

#include <QFile>
#include <QString>
#include <QStringList>
#include <deque>
#include <memory>
#include <vector>

#include "fielddata/sheet_rows.h"

namespace fielddata {

constexpr qsizetype maxRowBytes = 1 << 20;

// The rows of a CSV file. The constructor reads the file once to learn its encoding and
// separator and reads the header line; throws a store::Error naming the file when it cannot be
// read or has no header line.
class CsvRows : public RowSource {
public:
    explicit CsvRows(const QString& path);
    ~CsvRows() override;
    CsvRows(const CsvRows&) = delete;
    CsvRows& operator=(const CsvRows&) = delete;

    QString path() const override { return path_; }
    QChar separator() const override { return separator_; }
    const QStringList& header() const override { return header_; }
    bool next(SheetRow& row) override;
    bool utf8() const { return utf8_; }

    struct Parser;  // libcsv's state and the rows it completed

private:
    QString path_;
    QFile file_;
    QChar separator_;
    bool utf8_ = true;  // false: Windows-1252
    QStringList header_;
    QByteArray pending_;  // bytes read and not yet fed, from at_
    qsizetype at_ = 0;
    int line_ = 0;      // lines fed to the parser
    int rowStart_ = 0;  // the line where the row being parsed began
    qsizetype rowBytes_ = 0;
    bool ended_ = false;
    std::unique_ptr<Parser> parser_;

    bool feedLine();  // false at the end of the file
};

struct Sheet {
    QString path;
    QChar separator;
    bool utf8 = true;  // false: Windows-1252
    QStringList header;
    std::vector<SheetRow> rows;  // rows without any cell filled are left out
};

// Reads a whole sheet (a register sheet of species, small); throws as CsvRows does.
Sheet readSheet(const QString& path);

// A column name folded for matching without regard to case, accents, blanks, "_" and ".":
// "Nº", "N.º", "no" and "NO" give the same key, as do "H_Com" and "h com".
QString columnKey(const QString& name);

// A number of a cell: blanks around it allowed; the decimal point, or the decimal comma in a
// sheet whose separator is not the comma. False when the text is not a finite number.
bool sheetNumber(const QString& cell, QChar separator, double& value);

}  // namespace fielddata

#pragma once

// A spreadsheet saved as text (CSV), read as the spreadsheets of our users save it: the
// separator ";", "," or tab, read from the header line; UTF-8 with or without its mark, or
// Windows-1252 when the file is not valid UTF-8; CR LF or LF line ends; quoted fields with
// doubled quotes. The fields are split by libcsv. Cells are kept as written (no blanks taken
// off), so a sheet written from the records gives them back.

#include <QString>
#include <QStringList>
#include <vector>

namespace fielddata {

struct SheetRow {
    int line = 0;  // the line of the file where the row begins, from 1
    QStringList cells;
};

struct Sheet {
    QString path;
    QChar separator;
    bool utf8 = true;  // false: Windows-1252
    QStringList header;
    std::vector<SheetRow> rows;  // rows without any cell filled are left out
};

// Reads the sheet; throws a store::Error naming the file when it cannot be read or has no
// header line.
Sheet readSheet(const QString& path);

// A column name folded for matching without regard to case, accents, blanks, "_" and ".":
// "Nº", "N.º", "no" and "NO" give the same key, as do "H_Com" and "h com".
QString columnKey(const QString& name);

// A number of a cell: blanks around it allowed; the decimal point, or the decimal comma in a
// sheet whose separator is not the comma. False when the text is not a finite number.
bool sheetNumber(const QString& cell, QChar separator, double& value);

}  // namespace fielddata

#pragma once

// The rows of a field sheet one at a time, whatever kind of file holds them: the import reads
// every sheet through this face, so that a reader of another kind of file (a workbook, a form
// export) feeds it as the CSV reader does, and no sheet is ever held whole in memory.

#include <QString>
#include <QStringList>

namespace fielddata {

struct SheetRow {
    int line = 0;  // the line (or the row of a workbook) where the row begins, from 1
    QStringList cells;
    // Where the row comes from as a message names it, when "file, linha N" does not say enough
    // (a tree of a phone-form submission names the submission); empty for a sheet's row.
    QString place;
};

class RowSource {
public:
    virtual ~RowSource() = default;
    // The file read, as messages name it.
    virtual QString path() const = 0;
    // The separator of a text sheet; a sheet whose separator is not the comma may write numbers
    // with the decimal comma (a reader of cells that hold numbers gives ';').
    virtual QChar separator() const = 0;
    // The column titles: the first row with a cell filled.
    virtual const QStringList& header() const = 0;
    // The next row with a cell filled; false after the last. Throws a store::Error naming the
    // file (and the line) when the rest cannot be read.
    virtual bool next(SheetRow& row) = 0;
};

}  // namespace fielddata

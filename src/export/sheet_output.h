#pragma once

// A sheet of an export as its writers receive it, row by row: a few lines of information
// ("População", …), an empty row, the row of headings, then the data rows. The same calls make
// a sheet of an XLSX workbook or one CSV file, so that both formats always hold the same cells.
// Rows are handed over one at a time and not kept, so a sheet of a million trees costs no
// more memory than a sheet of ten.

#include <QString>
#include <QStringList>
#include <cmath>
#include <vector>

namespace spreadsheet {

struct Cell {
    enum class Kind { Empty, Text, Number };
    Kind kind = Kind::Empty;
    QString text;
    double number = 0;
};

inline Cell emptyCell() {
    return {};
}
inline Cell textCell(const QString& text) {
    return {Cell::Kind::Text, text, 0};
}
// A value that is no real number (an undefined statistic) is left empty, never written as text.
inline Cell numberCell(double value) {
    if (!std::isfinite(value)) return {};
    return {Cell::Kind::Number, {}, value};
}

struct Column {
    QString heading;
    int decimals = -1;  // decimals shown for numbers (0 to 9); a text column is -1
};

class SheetOutput {
public:
    virtual ~SheetOutput() = default;
    // `name` is the sheet's name in a workbook ("Espécies"), `fileStem` the name of its own file
    // ("especies").
    virtual void begin(const QString& name, const QString& fileStem) = 0;
    virtual void info(const QString& label, const Cell& value) = 0;  // before the headings
    virtual void headings(const std::vector<Column>& columns) = 0;
    virtual void row(const std::vector<Cell>& cells) = 0;  // in the order of the headings
    virtual void end() = 0;
    // Puts every file written in place of the old ones (until then they have temporary names)
    // and returns their paths. Without it the temporary files are removed.
    virtual QStringList commit() = 0;
};

}  // namespace spreadsheet

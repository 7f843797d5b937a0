#pragma once

// The sheets of an export as one XLSX workbook (libxlsxwriter): numbers stored as numbers with
// a number format of the column's decimals, the heading row in bold and frozen, every column as
// wide as its widest cell (within reason). The rows are streamed to the library's temporary
// files as they come.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "export/sheet_output.h"
#include "export/staged_file.h"

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace spreadsheet {

class XlsxOutput : public SheetOutput {
public:
    explicit XlsxOutput(const QString& path);
    ~XlsxOutput() override;

    void begin(const QString& name, const QString& fileStem) override;
    void info(const QString& label, const Cell& value) override;
    void headings(const std::vector<Column>& columns) override;
    void row(const std::vector<Cell>& cells) override;
    void end() override;
    QStringList commit() override;

private:
    StagedFile file_;
    lxw_workbook* book_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    QString sheetName_;
    lxw_format* bold_ = nullptr;
    std::map<int, lxw_format*> numberFormats_;  // by decimals
    std::vector<int> decimals_;
    std::vector<lxw_format*> columnFormats_;  // the number format of every heading's column
    std::vector<int> widths_;                 // in characters
    std::string text_;                        // the UTF-8 of the text cell being written
    unsigned row_ = 0;

    lxw_format* numberFormat(int decimals);
    void write(unsigned column, const Cell& cell, lxw_format* format, int decimals,
               bool fitted = true);
    void check(int error);
};

}  // namespace spreadsheet

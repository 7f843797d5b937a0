#pragma once

// A sheet that shows one result table of a processing run as it is stored (estrutura.mdb's
// tables, estoque.mdb's): the headings, then one row per record in table order.

#include <QString>
#include <QVariant>
#include <vector>

#include "export/export_source.h"
#include "export/sheet_output.h"

namespace spreadsheet {

using Record = std::vector<QVariant>;

// A column of a sheet and the field of the result table it shows.
struct FieldColumn {
    const char* field;
    const char* heading;
    int decimals;  // -1: a text; -2: a yes/no field shown as "Sim" or "Não"
};
constexpr int yesNo = -2;

// The records of `table` of the result file `file` ("estrutura.mdb") in table order, the fields
// of the columns in their order; none when the population was last processed before the file
// existed.
std::vector<Record> resultRecords(const ExportSource& s, const QString& file, const char* table,
                                  const std::vector<FieldColumn>& columns);

// The headings, then one row per record of the table.
void writeResultTable(const ExportSource& s, SheetOutput& out, const QString& file,
                      const char* table, const std::vector<FieldColumn>& columns);

}  // namespace spreadsheet

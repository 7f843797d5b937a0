#pragma once

// Cells of a field read from a table, by the field's declared type: numbers for the numeric
// types (a single-precision value as the single it holds, 14,9 and not 14,8999996), texts for
// the others; a null field is an empty cell.

#include <QVariant>

#include "export/sheet_output.h"
#include "store/database.h"

namespace spreadsheet {

Cell fieldCell(const QVariant& raw, store::FieldType type);

// A single-precision value as the double its shortest text reads as (1,9822, not 1,98220002).
double singleValue(float value);

// The column of a field: its name as the heading; whole numbers without decimals, volumes and
// basal areas with 4, other reals with 2.
Column fieldColumn(const store::Column& field);

// Every field of a table's schema as a column, in the order of the table.
std::vector<Column> fieldColumns(const store::TableInfo& table);

}  // namespace spreadsheet

/*
 * Turns stored field values into typed cells and table schemas into matching columns. Both switch
 * on the declared field type, so a column's format and its cells agree: numeric types give number
 * cells and a count of decimals, the others give text cells and -1.
 */
#include "export/field_cells.h"

#include <charconv>
#include <cstdlib>

namespace spreadsheet {

double singleValue(float value) {
    char text[32];
    // to_chars writes no terminator, and strtod needs one. The shortest text of a float is far
    // below 32 characters, so there is room for it.
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    *end = '\0';
    return std::strtod(text, nullptr);
}

Cell fieldCell(const QVariant& raw, store::FieldType type) {
    if (!raw.isValid() || raw.isNull()) return emptyCell();
    // The raw value is first converted for the declared type, and the cases below read that
    // result.
    const QVariant held = store::heldValue(raw, type);
    switch (type) {
        case store::FieldType::Text:
        case store::FieldType::Memo:
            return textCell(held.toString());
        case store::FieldType::Boolean:
            return textCell(held.toBool() ? QStringLiteral("Sim") : QStringLiteral("Não"));
        case store::FieldType::Single:
            return numberCell(singleValue(held.toFloat()));
        case store::FieldType::Double:
        case store::FieldType::Short:
        case store::FieldType::Long:
            break;
    }
    bool ok = false;
    const double value = held.toDouble(&ok);
    // A value that does not convert to a number is kept as text instead of becoming 0.
    return ok ? numberCell(value) : textCell(held.toString());
}

Column fieldColumn(const store::Column& field) {
    switch (field.type) {
        case store::FieldType::Short:
        case store::FieldType::Long:
            return {field.name, 0};
        case store::FieldType::Single:
        case store::FieldType::Double:
            // Volume and Area_Basal get 4 decimals and other reals 2; this sets the column's
            // format and does not round the cell.
            return {field.name, store::sameName(field.name, QStringLiteral("Volume")) ||
                                        store::sameName(field.name, QStringLiteral("Area_Basal"))
                                    ? 4
                                    : 2};
        case store::FieldType::Text:
        case store::FieldType::Memo:
        case store::FieldType::Boolean:
            break;
    }
    return {field.name, -1};
}

std::vector<Column> fieldColumns(const store::TableInfo& table) {
    std::vector<Column> columns;
    for (const store::Column& c : table.columns) columns.push_back(fieldColumn(c));
    return columns;
}

}  // namespace spreadsheet

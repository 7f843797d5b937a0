#include "export/result_table_sheet.h"

#include <QFileInfo>

#include "store/population_db.h"

namespace spreadsheet {

std::vector<Record> resultRecords(const ExportSource& s, const QString& file, const char* table,
                                  const std::vector<FieldColumn>& columns) {
    std::vector<Record> records;
    const QString path = s.population.file(file);
    if (!QFileInfo(path).isFile()) return records;
    QStringList fields;
    for (const FieldColumn& c : columns) fields << QString::fromUtf8(c.field);
    store::Database db(path);
    store::scanTable(db, QString::fromUtf8(table), fields,
                     [&](qint64, const Record& values) { records.push_back(values); });
    return records;
}

void writeResultTable(const ExportSource& s, SheetOutput& out, const QString& file,
                      const char* table, const std::vector<FieldColumn>& columns) {
    std::vector<Column> headings;
    for (const FieldColumn& c : columns)
        headings.push_back({QString::fromUtf8(c.heading), c.decimals == yesNo ? -1 : c.decimals});
    out.headings(headings);
    for (const Record& r : resultRecords(s, file, table, columns)) {
        std::vector<Cell> cells;
        for (size_t i = 0; i < columns.size(); ++i) {
            const int decimals = columns[i].decimals;
            if (decimals == yesNo)
                cells.push_back(
                    textCell(r[i].toBool() ? QStringLiteral("Sim") : QStringLiteral("Não")));
            else if (decimals < 0)
                cells.push_back(textCell(r[i].toString()));
            else
                cells.push_back(numberCell(r[i].toDouble()));
        }
        out.row(cells);
    }
}

}  // namespace spreadsheet

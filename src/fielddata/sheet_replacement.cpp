#include "fielddata/sheet_replacement.h"

#include <QFileInfo>
#include <QSet>
#include <exception>

#include "fielddata/csv_sheet.h"
#include "fielddata/sample_number.h"
#include "fielddata/sheet_columns.h"
#include "fielddata/sheet_file.h"
#include "store/database.h"
#include "store/population_units.h"
#include "store/record_set.h"

namespace fielddata {

namespace {

// The column of unit numbers, by the titles the import reads it by.
int unitColumn(const Sheet& sheet) {
    return columnIn(sheet.header, treeColumnNames(QStringLiteral("UP")));
}

}  // namespace

long long SheetReplacement::trees() const {
    long long total = 0;
    for (const UnitTrees& u : units) total += u.trees;
    return total;
}

QString SheetReplacement::text() const {
    const auto treesText = [](long long n) {
        return n == 1 ? QStringLiteral("1 árvore") : QStringLiteral("%1 árvores").arg(n);
    };
    if (units.empty()) return QStringLiteral("nenhuma árvore");
    if (units.size() == 1)
        return QStringLiteral("%1 da unidade %2").arg(treesText(units[0].trees), units[0].unit);
    QStringList parts;
    for (const UnitTrees& u : units) parts << QStringLiteral("%1: %2").arg(u.unit).arg(u.trees);
    return QStringLiteral("%1 de %2 unidades (%3)")
        .arg(treesText(trees()))
        .arg(units.size())
        .arg(parts.join(QStringLiteral(", ")));
}

SheetReplacement sheetReplacement(const store::Population& population, const QString& sheetPath,
                                  const QString& sheetName) {
    SheetReplacement result;
    try {
        const Sheet sheet = readSheetFile(sheetPath, sheetName);
        const int column = unitColumn(sheet);
        if (column < 0) return result;
        QSet<QString> seen;
        for (const SheetRow& row : sheet.rows) {
            if (column >= row.cells.size()) continue;
            const QString unit = padSampleNumber(row.cells[column]);
            if (unit.isEmpty() || seen.contains(unit)) continue;
            seen.insert(unit);
            if (!sampleNumberRefusal(unit).isEmpty()) continue;
            const QString file = population.unit(unit);
            if (file.isEmpty() || !QFileInfo(file).isFile()) continue;
            store::Database db(file);
            const int trees = store::RecordSet(db, QStringLiteral("0")).recordCount();
            if (trees > 0) result.units.push_back({unit, trees});
        }
    } catch (const std::exception&) {
        return {};  // the import reads the sheet again and reports its problems
    }
    return result;
}

}  // namespace fielddata

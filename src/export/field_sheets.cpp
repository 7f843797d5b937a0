// The sheets of the field data: the sample units with their headers, every tree, the species
// register. They are written whether or not the population was processed.

#include <QFileInfo>

#include "export/carbon_sheet.h"
#include "export/field_cells.h"
#include "export/sheets.h"
#include "export/stored_results.h"
#include "measures/height_estimation.h"
#include "measures/tree_measures.h"
#include "store/population_db.h"
#include "store/table_reader.h"

namespace spreadsheet {

namespace {

QString mainFile(const ExportSource& s) {
    return s.population.arboreal();
}

// The unit's tree database, when it exists (nothing is created by an export).
QString existingUnitFile(const store::PopulationUnit& unit) {
    return unit.exists ? unit.file : QString();
}

// Writes every record of a table with the columns of `columns` (matched by name in the table;
// a column the table lacks gives empty cells), each row after the cells of `leading`.
void writeRecords(store::Database& db, const store::TableInfo& layout,
                  const std::vector<Cell>& leading,
                  const std::function<void(std::vector<Cell>&)>& extra, SheetOutput& out) {
    const store::TableInfo& table = db.table(layout.name);
    QStringList fields;
    std::vector<int> position;  // in `fields` of each column of the layout, -1 when absent
    std::vector<store::FieldType> types;
    for (const store::Column& c : layout.columns) {
        const int at = table.findColumn(c.name);
        position.push_back(at < 0 ? -1 : int(fields.size()));
        if (at >= 0) {
            fields << table.columns[size_t(at)].name;
            types.push_back(table.columns[size_t(at)].type);
        }
    }
    // One row of cells for the whole table, its memory kept from record to record.
    std::vector<Cell> cells;
    cells.reserve(leading.size() + position.size() + 4);
    store::scanTable(db, table.name, fields, [&](qint64, const std::vector<QVariant>& v) {
        cells.assign(leading.begin(), leading.end());
        for (int p : position)
            cells.push_back(p < 0 ? emptyCell() : fieldCell(v[size_t(p)], types[size_t(p)]));
        if (extra) extra(cells);
        out.row(cells);
    });
}

}  // namespace

void writeUnitSheet(const ExportSource& s, SheetOutput& out) {
    const QStringList headerFields{QStringLiteral("Município"), QStringLiteral("Local"),
                                   QStringLiteral("Bacia"),     QStringLiteral("Fisionomia"),
                                   QStringLiteral("Zona"),      QStringLiteral("Data")};
    store::Database db(mainFile(s));
    const store::TableInfo& table = db.table(QStringLiteral("Cab_Amostra"));
    std::vector<Column> columns{{QStringLiteral("Número")},
                                {QStringLiteral("Árvores registradas"), 0}};
    std::vector<stats::ClassValues> results;
    if (s.processed) {
        columns.insert(columns.end(), {{QStringLiteral("N/ha"), 2},
                                       {QStringLiteral("G/ha (m²/ha)"), 4},
                                       {QStringLiteral("V/ha (m³/ha)"), 4}});
        results.resize(size_t(s.numbers.size()));
        for (const UnitValues& u : unitValues(s)) results[size_t(u.unit)] = u.values.perHectare;
    }
    QStringList fields{QStringLiteral("Número")};
    std::vector<store::FieldType> types;
    for (const QString& f : headerFields) {
        const store::Column& c = table.columns[size_t(table.column(f))];
        columns.push_back(fieldColumn(c));
        fields << c.name;
        types.push_back(c.type);
    }
    out.headings(columns);
    int unit = 0;
    // The records of every unit's tree table counted through one lean connection.
    store::TableReader trees(QStringLiteral("0"), {});
    store::scanTable(db, table.name, fields, [&](qint64, const std::vector<QVariant>& v) {
        const QString number = v[0].toString();
        const QString file =
            unit < int(s.units.size()) ? existingUnitFile(s.units[size_t(unit)]) : QString();
        std::vector<Cell> cells{textCell(number),
                                numberCell(double(file.isEmpty() ? 0 : trees.count(file)))};
        if (s.processed && unit < int(results.size())) {
            const stats::ClassValues& r = results[size_t(unit)];
            cells.insert(cells.end(), {numberCell(stats::overClasses(r.trees)),
                                       numberCell(stats::overClasses(r.basalArea)),
                                       numberCell(stats::overClasses(r.volume))});
        }
        for (size_t i = 0; i < types.size(); ++i) cells.push_back(fieldCell(v[i + 1], types[i]));
        out.row(cells);
        ++unit;
    });
}

void writeTreeSheet(const ExportSource& s, SheetOutput& out) {
    // The columns of the tree table of a new unit; each unit's own table is matched by name.
    store::Database model(s.population.unitModel());
    store::TableInfo layout = model.table(QStringLiteral("0"));
    // The estimated height of the trees without a measured one (the population's height
    // fits), empty for the others and where a unit was never recalculated with fits.
    if (layout.findColumn(measures::estimatedHeightField) < 0)
        layout.columns.push_back({measures::estimatedHeightField, store::FieldType::Single});
    std::vector<Column> columns{{QStringLiteral("Unidade")}};
    for (const Column& c : fieldColumns(layout)) columns.push_back(c);
    columns.push_back({QStringLiteral("DAP (cm)"), 2});
    columns.push_back({treeBiomassHeading, 2});
    out.headings(columns);
    const int cap = layout.findColumn(QStringLiteral("CAP"));
    const int code = layout.findColumn(QStringLiteral("Código"));
    const int height = layout.findColumn(QStringLiteral("H_Com"));
    const int estimatedHeight = layout.findColumn(measures::estimatedHeightField);
    const TreeBiomassColumn biomass(s);
    // After a tree's fields (cells[0] is the unit): its diameter and its biomass.
    const auto finish = [&](std::vector<Cell>& cells) {
        const auto at = [&](int column) {
            return column >= 0 ? cells[size_t(column + 1)] : emptyCell();
        };
        const Cell c = at(cap);
        cells.push_back(c.kind == Cell::Kind::Number
                            ? numberCell(measures::diameter(float(c.number), measures::startupPi))
                            : emptyCell());
        cells.push_back(biomass.cell(at(code), c, at(height), at(estimatedHeight)));
    };
    // Every unit's trees through one lean reader, without a Database opened for each: the
    // template's fields, then the estimated height, which a unit never recalculated with fits
    // lacks. A unit whose table lacks a template field is read through its Database instead,
    // that field's cells left empty.
    QStringList fields;
    std::vector<store::FieldType> types;
    std::vector<int> slot;  // of each layout column among the reader's values
    for (const store::Column& c : layout.columns)
        if (c.name != measures::estimatedHeightField) fields << c.name;
    for (const store::Column& c : layout.columns) {
        slot.push_back(c.name == measures::estimatedHeightField ? int(fields.size())
                                                                : int(fields.indexOf(c.name)));
        types.push_back(c.type);
    }
    store::TableReader reader(layout.name, fields, {measures::estimatedHeightField});
    // One row of cells for the whole sheet, its memory kept from tree to tree.
    std::vector<Cell> cells;
    cells.reserve(types.size() + 3);
    long long done = 0;
    for (const store::PopulationUnit& unit : s.units) {
        if (s.sheetProgress) s.sheetProgress(done++, qint64(s.units.size()));
        // A header repeated names the same file: its trees are written once.
        const QString file = existingUnitFile(unit);
        if (file.isEmpty() || unit.problem == store::UnitProblem::Duplicate) continue;
        const Cell number = textCell(unit.number);
        bool written = false;
        try {
            reader.read(file, [&](long long, const store::FieldValue* v) {
                cells.clear();
                cells.push_back(number);
                for (size_t i = 0; i < types.size(); ++i)
                    cells.push_back(fieldCell(store::variantOf(v[slot[i]]), types[i]));
                finish(cells);
                out.row(cells);
                written = true;
            });
        } catch (const store::Error&) {
            if (written) throw;
            store::Database db(file);
            writeRecords(db, layout, {number}, finish, out);
        }
    }
}

void writeRegisterSheet(const ExportSource& s, SheetOutput& out) {
    store::Database db(mainFile(s));
    const store::TableInfo layout = db.table(QStringLiteral("Cad_Espécies"));
    out.headings(fieldColumns(layout));
    writeRecords(db, layout, {}, {}, out);
}

}  // namespace spreadsheet

// The sheet "Carbono": the biomass, carbon and CO₂e of the last processing run (carbono.mdb),
// the allometry and constants above the headings, one row per species and the row "*" of all
// species; after them, when the run was stratified, one row per stratum and the row of the
// stratified estimate ("Estratificada"), with the stratum, its area, its primary units and the
// degrees of freedom in the last columns (table "Estratos"). No rows when the last run was made
// before the file existed. And the biomass of each
// tree of the sheet "Árvores", by the population's allometry and the register's densities.

#include "export/carbon_sheet.h"

#include <QFileInfo>
#include <limits>

#include "export/sheets.h"
#include "fielddata/carbon_variables.h"
#include "fielddata/species_register.h"
#include "measures/biomass_accumulation.h"
#include "store/error.h"
#include "store/population_db.h"
#include "store/table_scan.h"

namespace spreadsheet {

namespace {

using Record = std::vector<QVariant>;

struct FieldColumn {
    const char* field;
    const char* heading;
    int decimals;  // -1: a text
};

const std::vector<FieldColumn>& carbonColumns() {
    static const std::vector<FieldColumn> columns{
        {"Código", "Código", -1},
        {"Nome_Vulgar", "Nome vulgar", -1},
        {"N_arvores", "Árvores", 0},
        {"N_densidade_padrao", "Com a densidade padrão", 0},
        {"AGB_ha", "AGB (Mg/ha)", 2},
        {"EP_AGB_ha", "EP AGB (Mg/ha)", 2},
        {"LI_AGB_ha", "LI AGB (Mg/ha)", 2},
        {"LS_AGB_ha", "LS AGB (Mg/ha)", 2},
        {"Erro_pct", "Erro de amostragem (%)", 2},
        {"CV_pct", "CV (%)", 2},
        {"t_Student", "t", 4},
        {"C_ha", "C (Mg/ha)", 2},
        {"LI_C_ha", "LI C (Mg/ha)", 2},
        {"LS_C_ha", "LS C (Mg/ha)", 2},
        {"CO2_ha", "CO₂e (Mg/ha)", 2},
        {"LI_CO2_ha", "LI CO₂e (Mg/ha)", 2},
        {"LS_CO2_ha", "LS CO₂e (Mg/ha)", 2},
        {"AGB_total", "AGB total (Mg)", 0},
        {"LI_AGB_total", "LI AGB total (Mg)", 0},
        {"LS_AGB_total", "LS AGB total (Mg)", 0},
        {"C_total", "C total (Mg)", 0},
        {"LI_C_total", "LI C total (Mg)", 0},
        {"LS_C_total", "LS C total (Mg)", 0},
        {"CO2_total", "CO₂e total (Mg)", 0},
        {"LI_CO2_total", "LI CO₂e total (Mg)", 0},
        {"LS_CO2_total", "LS CO₂e total (Mg)", 0},
    };
    return columns;
}

// The columns after them, of the rows of the strata only.
const std::vector<FieldColumn>& strataColumns() {
    static const std::vector<FieldColumn> columns{
        {"Fisionomia", "Fisionomia", -1},
        {"Área", "Área da fisionomia (ha)", 2},
        {"n", "UP", 0},
        {"GL_t", "GL", 2},
    };
    return columns;
}

Cell cellOf(const FieldColumn& c, const QVariant& v) {
    return c.decimals < 0 ? textCell(v.toString()) : numberCell(v.toDouble());
}

}  // namespace

void writeCarbonSheet(const ExportSource& s, SheetOutput& out) {
    const QString path = s.population.file(QStringLiteral("carbono.mdb"));
    std::vector<Record> records, calculation, strata;
    QStringList fields;
    for (const FieldColumn& c : carbonColumns()) fields << QString::fromUtf8(c.field);
    if (QFileInfo(path).isFile()) {
        store::Database db(path);
        store::scanTable(db, QStringLiteral("Carbono"), fields,
                         [&](qint64, const Record& v) { records.push_back(v); });
        // A file of a run before the estimates per stratum has no such table.
        if (db.hasTable(QStringLiteral("Estratos"))) {
            const store::TableInfo& info = db.table(QStringLiteral("Estratos"));
            QStringList present;
            for (const FieldColumn& c : strataColumns()) present << QString::fromUtf8(c.field);
            for (const FieldColumn& c : carbonColumns())
                if (info.findColumn(QString::fromUtf8(c.field)) >= 0)
                    present << QString::fromUtf8(c.field);
            store::scanTable(db, QStringLiteral("Estratos"), present, [&](qint64, const Record& v) {
                // In the order of the sheet's columns; empty where the table has no such field.
                Record row(carbonColumns().size() + strataColumns().size());
                for (qsizetype i = 0; i < present.size(); ++i) {
                    size_t at = 0;
                    for (; at < carbonColumns().size(); ++at)
                        if (present[i] == QString::fromUtf8(carbonColumns()[at].field)) break;
                    if (i < qsizetype(strataColumns().size()))
                        at = carbonColumns().size() + size_t(i);
                    row[at] = v[size_t(i)];
                }
                strata.push_back(std::move(row));
            });
        }
        store::scanTable(db, QStringLiteral("Calculo"),
                         {"Alometria", "Equacao", "Densidade_padrao", "Fracao_carbono"},
                         [&](qint64, const Record& v) { calculation.push_back(v); });
    }
    if (!calculation.empty()) {
        const Record& c = calculation.front();
        out.info(QStringLiteral("Alometria"), textCell(c[0].toString()));
        out.info(QStringLiteral("Equação (AGB em kg, D em cm, H em m, ρ em g/cm³)"),
                 textCell(c[1].toString()));
        out.info(QStringLiteral("Densidade padrão (g/cm³)"), numberCell(c[2].toDouble()));
        out.info(QStringLiteral("Fração de carbono"), numberCell(c[3].toDouble()));
    }
    std::vector<Column> headings;
    for (const FieldColumn& c : carbonColumns())
        headings.push_back({QString::fromUtf8(c.heading), c.decimals});
    if (!strata.empty())
        for (const FieldColumn& c : strataColumns())
            headings.push_back({QString::fromUtf8(c.heading), c.decimals});
    out.headings(headings);
    for (const Record& r : records) {
        std::vector<Cell> cells;
        for (size_t i = 0; i < carbonColumns().size(); ++i)
            cells.push_back(cellOf(carbonColumns()[i], r[i]));
        if (!strata.empty()) cells.resize(headings.size(), emptyCell());
        out.row(cells);
    }
    const size_t first = carbonColumns().size();
    for (const Record& r : strata) {
        std::vector<Cell> cells;
        for (size_t i = 0; i < headings.size(); ++i) {
            const FieldColumn& c = i < first ? carbonColumns()[i] : strataColumns()[i - first];
            cells.push_back(r[i].isValid() ? cellOf(c, r[i]) : emptyCell());
        }
        // The stratified estimate, "*" in the table.
        if (r[first].toString() == QStringLiteral("*"))
            cells[first] = textCell(QStringLiteral("Estratificada"));
        out.row(cells);
    }
}

struct TreeBiomassColumn::Model {
    fielddata::CarbonVariables variables;
    fielddata::SpeciesRegister names;
    double defaultDensity = 0;
};

TreeBiomassColumn::TreeBiomassColumn(const ExportSource& s) {
    // Choices that cannot be used leave the column empty: the sheet of the field data is
    // written all the same.
    try {
        auto m = std::make_shared<Model>();
        m->variables = fielddata::readCarbonVariables(s.population);
        m->names = fielddata::SpeciesRegister::read(s.population);
        model_ = std::move(m);
    } catch (const store::Error&) {
        model_.reset();
    }
}

Cell TreeBiomassColumn::cell(const Cell& code, const Cell& cap, const Cell& height,
                             const Cell& estimatedHeight) const {
    if (!model_ || cap.kind != Cell::Kind::Number) return emptyCell();
    const measures::WoodDensities densities(model_->names, model_->variables.defaultDensity);
    const auto number = [](const Cell& c) {
        return c.kind == Cell::Kind::Number ? c.number : std::numeric_limits<double>::quiet_NaN();
    };
    const double h = measures::biomassHeight(number(height), number(estimatedHeight));
    return numberCell(measures::treeBiomassOfCap(cap.number, h, densities.of(code.text).value,
                                                 model_->variables));
}

}  // namespace spreadsheet

// The sheets of the results: the population summary, the species and the DAP classes.

#include <QDir>
#include <QHash>
#include <algorithm>
#include <map>

#include "export/field_cells.h"
#include "export/sheets.h"
#include "export/stored_results.h"
#include "fielddata/number_parse.h"
#include "reports/report_table.h"
#include "store/population_db.h"

namespace spreadsheet {

namespace {

struct RegisterEntry {
    QString commonName, scientificName;
};

// The species register by code (blanks around the code not counting).
QHash<QString, RegisterEntry> speciesRegister(const ExportSource& s) {
    QHash<QString, RegisterEntry> entries;
    store::Database db(s.population.arboreal());
    store::scanTable(db, QStringLiteral("Cad_Espécies"),
                     {QStringLiteral("Código"), QStringLiteral("Nome_Vulgar"),
                      QStringLiteral("Nome_Científico")},
                     [&](qint64, const std::vector<QVariant>& v) {
                         const QString code = v[0].toString().trimmed();
                         if (!entries.contains(code))
                             entries.insert(code, {v[1].toString(), v[2].toString()});
                     });
    return entries;
}

// A text that localeNumber refuses with a store::Error counts as 0, so an unreadable field does
// not stop the export; an exception of another type still reaches the caller.
double localeNumberOr0(const QString& text) {
    try {
        return fielddata::localeNumber(text, QString());
    } catch (const store::Error&) {
        return 0;
    }
}

// The order is that of the eight headings from "Média por ha" to "Limite superior do total" in
// writeSummarySheet, which also reserves 8 places when it has no estimate.
std::vector<Cell> estimateCells(const Estimate& e) {
    return {numberCell(e.mean),       numberCell(e.standardError), numberCell(e.lower),
            numberCell(e.upper),      numberCell(e.samplingError), numberCell(e.total),
            numberCell(e.totalLower), numberCell(e.totalUpper)};
}

}  // namespace

void writeSummarySheet(const ExportSource& s, SheetOutput& out) {
    const PopulationResults r = populationResults(s);
    out.info(QStringLiteral("População"),
             textCell(QDir::toNativeSeparators(s.population.folder())));
    out.info(QStringLiteral("Identificação"), textCell(s.variables.areaNome));
    out.info(QStringLiteral("Processada em"),
             textCell(s.processedAt.toString(QStringLiteral("dd/MM/yyyy HH:mm"))));
    out.info(QStringLiteral("Exportada em"),
             textCell(QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"))));
    out.headings({{QStringLiteral("Grandeza")},
                  {QStringLiteral("Unidade")},
                  {QStringLiteral("Média por ha"), 4},
                  {QStringLiteral("Erro padrão"), 4},
                  {QStringLiteral("Limite inferior por ha"), 4},
                  {QStringLiteral("Limite superior por ha"), 4},
                  {QStringLiteral("Erro de amostragem (%)"), 2},
                  {QStringLiteral("Total da população"), 2},
                  {QStringLiteral("Limite inferior do total"), 2},
                  {QStringLiteral("Limite superior do total"), 2},
                  {QStringLiteral("t de Student"), 4},
                  {QStringLiteral("Graus de liberdade"), 0},
                  {QStringLiteral("Unidades primárias"), 0},
                  {QStringLiteral("Unidades secundárias"), 0},
                  {QStringLiteral("Área da população (ha)"), 4},
                  {QStringLiteral("Área da unidade primária (ha)"), 4},
                  {QStringLiteral("Área da unidade secundária (ha)"), 4}});
    const double n = s.numbers.size();
    const double m = s.constants ? s.constants->m : localeNumberOr0(s.variables.nroUs);
    const double areaUs = localeNumberOr0(s.variables.areaUs);
    const auto row = [&](const QString& what, const QString& unit, const Estimate* e) {
        std::vector<Cell> cells{textCell(what), textCell(unit)};
        if (e) {
            const std::vector<Cell> figures = estimateCells(*e);
            cells.insert(cells.end(), figures.begin(), figures.end());
        } else {
            cells.resize(cells.size() + 8);
        }
        for (double v : {singleValue(float(r.t)), r.degreesOfFreedom, n, n * m,
                         localeNumberOr0(s.variables.areaPop), m * areaUs, areaUs})
            cells.push_back(numberCell(v));
        out.row(cells);
    };
    row(QStringLiteral("Volume"), QStringLiteral("m³"), &r.volume);
    row(QStringLiteral("Área basal"), QStringLiteral("m²"), &r.basalArea);
    row(QStringLiteral("Número de árvores"), QStringLiteral("árvores"),
        r.treesKnown ? &r.trees : nullptr);
    // Under the estimates: a negative lower limit, the sampling fraction of a finite population.
    for (const QString& note : reports::loadPopulationFacts(s.population).estimateNotes)
        out.row({textCell(QStringLiteral("Nota")), textCell(note)});
}

void writeSpeciesSheet(const ExportSource& s, SheetOutput& out) {
    const QHash<QString, RegisterEntry> reg = speciesRegister(s);
    std::map<QString, double> treesPerHa;
    for (const stats::ClassMeans& c : speciesMeans(s))
        treesPerHa[c.group] = stats::overClasses(c.mean.trees);
    const double area = s.constants ? s.constants->area : localeNumberOr0(s.variables.areaPop);
    out.headings({{QStringLiteral("Código")},
                  {QStringLiteral("Nome vulgar")},
                  {QStringLiteral("Nome científico")},
                  {QStringLiteral("N/ha"), 2},
                  {QStringLiteral("G/ha (m²/ha)"), 4},
                  {QStringLiteral("V/ha (m³/ha)"), 4},
                  {QStringLiteral("Erro padrão de V (m³/ha)"), 4},
                  {QStringLiteral("Erro de amostragem de V (%)"), 2},
                  {QStringLiteral("Erro padrão de G (m²/ha)"), 4},
                  {QStringLiteral("Erro de amostragem de G (%)"), 2},
                  {QStringLiteral("N total"), 0},
                  {QStringLiteral("G total (m²)"), 2},
                  {QStringLiteral("V total (m³)"), 2},
                  {QStringLiteral("Erro padrão de N (árv./ha)"), 2},
                  {QStringLiteral("Erro de amostragem de N (%)"), 2},
                  {QStringLiteral("Limite inferior de N total"), 0},
                  {QStringLiteral("Limite superior de N total"), 0},
                  {QStringLiteral("Limite inferior de G total (m²)"), 2},
                  {QStringLiteral("Limite superior de G total (m²)"), 2},
                  {QStringLiteral("Limite inferior de V total (m³)"), 2},
                  {QStringLiteral("Limite superior de V total (m³)"), 2}});
    for (const SpeciesResults& sp : speciesResults(s)) {
        const RegisterEntry entry = reg.value(sp.code.trimmed(), {sp.name, QString()});
        const double n = treesPerHa.count(sp.code) ? treesPerHa.at(sp.code) : 0;
        out.row({textCell(sp.code),
                 textCell(entry.commonName),
                 textCell(entry.scientificName),
                 numberCell(n),
                 numberCell(sp.basalArea.mean),
                 numberCell(sp.volume.mean),
                 numberCell(sp.volume.standardError),
                 numberCell(sp.volume.samplingError),
                 numberCell(sp.basalArea.standardError),
                 numberCell(sp.basalArea.samplingError),
                 numberCell(n * area),
                 numberCell(sp.basalArea.total),
                 numberCell(sp.volume.total),
                 sp.treesKnown ? numberCell(sp.trees.standardError) : emptyCell(),
                 sp.treesKnown ? numberCell(sp.trees.samplingError) : emptyCell(),
                 sp.treesKnown ? numberCell(sp.trees.totalLower) : emptyCell(),
                 sp.treesKnown ? numberCell(sp.trees.totalUpper) : emptyCell(),
                 numberCell(sp.basalArea.totalLower),
                 numberCell(sp.basalArea.totalUpper),
                 numberCell(sp.volume.totalLower),
                 numberCell(sp.volume.totalUpper)});
    }
}

void writeDapClassSheet(const ExportSource& s, SheetOutput& out) {
    const QHash<QString, RegisterEntry> reg = speciesRegister(s);
    const fielddata::DapClasses classes = fielddata::readDapClasses(s.variables);
    out.headings({{QStringLiteral("Código")},
                  {QStringLiteral("Nome vulgar")},
                  {QStringLiteral("Classe"), 0},
                  {QStringLiteral("DAP mínimo (cm)"), 2},
                  {QStringLiteral("DAP máximo (cm)"), 2},
                  {QStringLiteral("N/ha"), 2},
                  {QStringLiteral("G/ha (m²/ha)"), 4},
                  {QStringLiteral("V/ha (m³/ha)"), 4}});
    const auto rows = [&](const stats::ClassMeans& c, const QString& code, const QString& name) {
        for (int k = 0; k < stats::dapClassCount; ++k) {
            if (!classes.enabled[size_t(k)]) continue;
            out.row({textCell(code), textCell(name), numberCell(k + 1),
                     numberCell(classes.lower[size_t(k)]), numberCell(classes.upper[size_t(k)]),
                     numberCell(c.mean.trees[size_t(k)]), numberCell(c.mean.basalArea[size_t(k)]),
                     numberCell(c.mean.volume[size_t(k)])});
        }
    };
    std::vector<stats::ClassMeans> species = speciesMeans(s);
    std::sort(species.begin(), species.end(),
              [](const auto& a, const auto& b) { return a.group.toUtf8() < b.group.toUtf8(); });
    for (const stats::ClassMeans& c : species)
        rows(c, c.group, reg.value(c.group.trimmed()).commonName);
    const std::vector<stats::ClassMeans> all = allSpeciesMeans(s);
    rows(all.empty() ? stats::ClassMeans{} : all.front(), QStringLiteral("Total"), QString());
}

}  // namespace spreadsheet

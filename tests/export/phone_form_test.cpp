// The phone form of a population, read back cell by cell: the fixed question names, the
// population's limits as constraints with Portuguese messages, the register's codes and
// vegetation types as choices, and the settings the tools need.

#include "export/phone_form.h"

#include <gtest/gtest.h>

#include <QMap>

#include "fielddata/strata_register.h"
#include "fielddata/xlsx_sheet.h"
#include "support/population_fixture.h"

namespace {

using testsupport::TempFolder;

// The rows of a sheet as maps from the heading to the cell.
std::vector<QMap<QString, QString>> rowsOf(const QString& path, const QString& sheet) {
    const fielddata::Sheet s = fielddata::readXlsxSheet(path, sheet);
    std::vector<QMap<QString, QString>> out;
    for (const fielddata::SheetRow& r : s.rows) {
        QMap<QString, QString> m;
        for (int i = 0; i < s.header.size() && i < r.cells.size(); ++i)
            if (!r.cells[i].isEmpty()) m[s.header[i]] = r.cells[i];
        out.push_back(m);
    }
    return out;
}

TEST(PhoneForm, AnXlsFormOfThePopulationsRegisterAndLimits) {
    TempFolder tmp;
    const QString pop = testsupport::createPopulation(tmp.path());
    testsupport::setVariables(pop, {{"Area_Nome", "Fazenda Boa Vista"},
                                    {"Nro_US", 4},
                                    {"CAP_min", 15},
                                    {"CAP_max", 600},
                                    {"ALT_min", 0},
                                    {"ALT_max", 0}});
    testsupport::addSpecies(pop, "CED", "Cedro");
    testsupport::addSpecies(pop, "AND ", "Andiroba");
    testsupport::addSpecies(pop, "PAU D", "Pau d'arco");
    fielddata::replaceStrata(store::Population(pop),
                             {{"Capim", "Terra firme", 120}, {"Capim", "Várzea alta", 30}});
    const QString path = tmp.file("campo.xlsx");

    const spreadsheet::PhoneFormSummary summary =
        spreadsheet::writePhoneForm(store::Population(pop), path);
    EXPECT_EQ(summary.species, 2);
    EXPECT_EQ(summary.strata, 2);
    EXPECT_EQ(summary.leftOut, QStringList({"PAU D"}));
    EXPECT_EQ(fielddata::xlsxSheetNames(path), QStringList({"survey", "choices", "settings"}));

    const auto survey = rowsOf(path, "survey");
    QStringList names;
    QMap<QString, QMap<QString, QString>> byName;
    for (const auto& r : survey) {
        names << r.value("type").section(' ', 0, 0) + ":" + r.value("name");
        if (!r.value("type").startsWith("end")) byName[r.value("name")] = r;
    }
    EXPECT_EQ(names, QStringList({"integer:up", "date:data", "text:equipe", "geopoint:coordenadas",
                                  "select_one:fisionomia", "begin_repeat:arvore", "integer:n",
                                  "integer:us", "integer:piq", "select_one:codigo",
                                  "text:codigo_outro", "decimal:cap", "decimal:altura",
                                  "select_one:ql", "text:obs", "end_repeat:arvore"}));
    EXPECT_EQ(byName["cap"]["constraint"], ". >= 15 and . <= 600");
    EXPECT_EQ(byName["cap"]["constraint_message"],
              "CAP fora dos limites da população: de 15 a 600 cm.");
    EXPECT_EQ(byName["us"]["constraint"], ". >= 1 and . <= 4");
    EXPECT_EQ(byName["altura"]["constraint"], ". > 0");
    EXPECT_EQ(byName["codigo"]["type"], "select_one especies");
    EXPECT_EQ(byName["codigo_outro"]["relevant"], "${codigo} = 'outro_codigo'");
    EXPECT_EQ(byName["up"]["required"], "yes");

    QStringList choices;
    for (const auto& r : rowsOf(path, "choices"))
        choices << r.value("list_name") + "|" + r.value("name") + "|" + r.value("label");
    EXPECT_EQ(choices, QStringList({"especies|CED|CED — Cedro", "especies|AND|AND — Andiroba",
                                    "especies|outro_codigo|Outro código (não cadastrado)",
                                    "qualidade|1|QL 1", "qualidade|2|QL 2", "qualidade|3|QL 3",
                                    "qualidade|4|QL 4", "fisionomias|Terra_firme|Terra firme",
                                    "fisionomias|Várzea_alta|Várzea alta"}));

    const auto settings = rowsOf(path, "settings");
    ASSERT_EQ(settings.size(), 1u);
    EXPECT_EQ(settings[0]["form_id"], "inventario_pop_01");
    EXPECT_EQ(settings[0]["form_title"], "Inventário florestal — Fazenda Boa Vista");
    EXPECT_EQ(settings[0]["version"], summary.version);
    EXPECT_EQ(summary.version.size(), 12);
}

}  // namespace

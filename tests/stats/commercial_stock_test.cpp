// The commercial stock of a processing run (estoque.mdb): which trees it takes, its estimate on
// a small population worked by hand, and the same records whatever the number of threads that
// read the units.
#include "stats/commercial_stock.h"

#include <gtest/gtest.h>

#include <cmath>

#include "stats/processing_fixture.h"
#include "stats/processing_run.h"
#include "stats/processing_screen.h"
#include "stats/student_t.h"
#include "store/population_db.h"
#include "store/population_options.h"

using namespace processingtest;

namespace {

void addRegister(const QString& pop) {
    store::Database db(store::fileIn(pop, QStringLiteral("arboreal.mdb")));
    store::RecordSet r(db, QStringLiteral("Cad_Espécies"));
    for (const auto& [code, name, commercial] :
         {std::tuple{"AAA", "Angelim", "Sim"}, {"BBB", "Breu", "Não"}}) {
        r.addNew();
        r.setValue(QStringLiteral("Código"), QString::fromUtf8(code));
        r.setValue(QStringLiteral("Nome_Vulgar"), QString::fromUtf8(name));
        r.setValue(QStringLiteral("Comercial"), QString::fromUtf8(commercial));
        r.update();
    }
}

testsupport::Fields tree(int n, int us, const char* code, double cap, int ql, double volume,
                         double basalArea) {
    return {{"Nº", n},          {"US", us},   {"Código", code},   {"CAP", cap},
            {"QL", ql},         {"C_CAP", 5}, {"Volume", volume}, {"Area_Basal", basalArea},
            {"Nome_Vulgar", ""}};
}

// Three units of two 0,5 ha secondary units, 100 ha: one commercial tree taken in 0001 (2 m³)
// and one in 0002 (4 m³); below the cutting diameter, of quality 3, or of a species that is not
// commercial, the others are left out.
QString smallPopulation(const QString& parent) {
    const QString pop = makePopulation(parent, {"0001", "0002", "0003"}, 2, 0.5, 100);
    addRegister(pop);
    testsupport::addUnitRecords(
        pop, "0001",
        {tree(1, 1, "AAA", 200, 1, 2, 0.3), tree(2, 2, "AAA", 100, 1, 1, 0.1),
         tree(3, 2, "AAA", 180, 3, 5, 0.25), tree(4, 1, "BBB", 200, 1, 7, 0.3)});
    testsupport::addUnitRecords(pop, "0002", {tree(1, 2, "AAA", 160, 2, 4, 0.2)});
    testsupport::addUnitRecords(pop, "0003", {tree(1, 1, "BBB", 90, 1, 1, 0.06)});
    return pop;
}

stats::ProcessingSummary process(const QString& pop, int threads = 0) {
    stats::ProcessingProgress p;
    p.threads = threads;
    return stats::processPopulation(store::Population(pop),
                                    stats::sampleUnitNumbers(store::Population(pop)),
                                    fielddata::processingVariables(variables(pop)), p);
}

TEST(CommercialStock, SelectsTheTreesAndEstimatesAsTheClusterDesign) {
    testsupport::TempFolder dir;
    const QString pop = smallPopulation(dir.path());
    const stats::CommercialStock s = process(pop).stock;
    ASSERT_EQ(s.species.size(), 1u);
    EXPECT_EQ(s.species[0].code, "AAA");
    EXPECT_EQ(s.species[0].name, "Angelim");
    EXPECT_EQ(s.all.trees, 2);
    // Per hectare the units hold 2, 4 and 0 m³: mean 2, standard error sd / √3 = 2 / √3.
    const stats::MeasureStatistics& v = s.all.stats.vol;
    const double se = 2 / std::sqrt(3.0), t = stats::studentT95(2);
    EXPECT_NEAR(v.x_ha, 2, 1e-12);
    EXPECT_NEAR(v.sx_ha, se, 1e-12);
    EXPECT_NEAR(v.li_ha, 2 - t * se, 1e-12);
    EXPECT_NEAR(v.le, 100 * t * se / 2, 1e-10);
    EXPECT_NEAR(v.T_m_ha, 200, 1e-10);
    EXPECT_NEAR(s.all.nHa, 2.0 / 3, 1e-15);
    EXPECT_NEAR(s.all.stats.g.x_ha, (0.3f + 0.2f) / 3.0, 1e-7);
    EXPECT_EQ(s.constants.tDegrees, 2);

    const auto records = readTable(store::fileIn(pop, "estoque.mdb"), "Estoque");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].at("Código").toString(), "*");
    EXPECT_NEAR(records[1].at("EP_V_ha").toDouble(), se, 1e-12);
    EXPECT_NEAR(records[1].at("LS_V_total").toDouble(), (2 + t * se) * 100, 1e-9);
    EXPECT_EQ(records[0].at("Qualidades").toString(), "1,2");

    // A lower cutting diameter takes the tree of 100 cm of CAP (31,8 cm of DAP) in 0001.
    store::setPopulationOption(store::Population(pop), stats::cuttingDiameterOption, "30");
    EXPECT_NEAR(process(pop).stock.all.stats.vol.x_ha, 7.0 / 3, 1e-12);
}

TEST(CommercialStock, TheSameRecordsWhateverTheThreads) {
    testsupport::TempFolder dir;
    const QString pop = makePopulation(
        dir.path(),
        [] {
            QStringList n;
            for (int u = 1; u <= 40; ++u) n << QString::asprintf("%04d", u);
            return n;
        }(),
        4, 0.25, 500);
    addRegister(pop);
    for (int u = 1; u <= 40; ++u) {
        std::vector<testsupport::Fields> trees;
        for (int i = 1; i <= 10; ++i)
            trees.push_back(tree(i, 1 + (i + u) % 4, i % 3 ? "AAA" : "BBB",
                                 120 + 9 * ((i * u) % 11), 1 + (i + u) % 3,
                                 0.5 + 0.1 * i + 0.01 * u, 0.02 * i));
        testsupport::addUnitRecords(pop, QString::asprintf("%04d", u), trees);
    }
    process(pop, 1);
    const auto single = readTable(store::fileIn(pop, "estoque.mdb"), "Estoque");
    ASSERT_GT(single.size(), 1u);
    for (int threads : {2, 3, 7}) {
        process(pop, threads);
        EXPECT_EQ(readTable(store::fileIn(pop, "estoque.mdb"), "Estoque"), single)
            << threads << " threads";
    }
}

}  // namespace

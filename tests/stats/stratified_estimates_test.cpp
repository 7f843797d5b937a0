// The stratified estimates: a small design computed by hand and in R (survey and qt), the
// refusals that leave a run unstratified, the per-species means, and the run writing
// estratos.mdb beside the other result files.

#include "stats/stratified_estimates.h"

#include <gtest/gtest.h>

#include <QFile>

#include "fielddata/strata_register.h"
#include "processing_fixture.h"
#include "stats/processing_run.h"
#include "stats/processing_screen.h"
#include "store/population_db.h"
#include "store/record_set.h"

using namespace processingtest;

namespace {

// Stratum A (60 ha): units of 10, 14 and 12 m³/ha (mean 12, s² 4); stratum B (40 ha): 20 and 30
// (mean 25, s² 50). W = 0,6 and 0,4; primary units of 1 ha.
stats::StratifiedInput twoStrata(bool finite) {
    stats::StratifiedInput in;
    in.strata = {{"", "A", 60}, {"", "B", 40}};
    in.sampleNumbers = {"0001", "0002", "0003", "0004", "0005"};
    in.unitStrata = {"A", " b ", "A", "B", "a"};  // matched without case or blanks
    for (double v : {10.0, 20.0, 14.0, 30.0, 12.0}) in.units.push_back({v, v / 10, v * 10});
    in.species = {{"ZZZ", {{0, {10, 1, 100}}, {3, {30, 3, 300}}}}, {"AAA", {{1, {20, 2, 200}}}}};
    in.clusterArea = 1;
    in.populationArea = 100;
    in.finitePopulation = finite;
    in.requiredError = 10;
    return in;
}

// R prints 10 significant digits.
void expectClose(double got, double want, const char* what) {
    EXPECT_NEAR(got, want, 1e-8 * std::max(1.0, std::fabs(want))) << what;
}

struct Expected {
    bool finite;
    double se, df, t, lower, upper, error;
    qint64 proportional[2], neyman[2];
};

// From R: W² (1 − f) / n · s² summed, Satterthwaite's ν, qt(0.975, ν), and the allocation's
// smallest n with n ≥ t(n − H)² Σ… / (d² + t² Σ W S² / N) spread by W (proportional) and W·S
// (Neyman), each stratum rounded up.
class TwoStrata : public ::testing::TestWithParam<Expected> {};

TEST_P(TwoStrata, EstimatesAsRComputesThem) {
    const Expected& e = GetParam();
    const stats::StratifiedResult r = stats::stratify(twoStrata(e.finite));
    ASSERT_TRUE(r.stratified) << r.refusals.join(" ").toStdString();
    EXPECT_TRUE(r.areaNote.isEmpty());
    ASSERT_EQ(r.strata.size(), 2u);
    EXPECT_EQ(r.strata[0].n, 3);
    EXPECT_EQ(r.strata[1].n, 2);
    EXPECT_DOUBLE_EQ(r.strata[0].weight, 0.6);
    EXPECT_DOUBLE_EQ(r.strata[0].measures[0].mean, 12);
    EXPECT_DOUBLE_EQ(r.strata[0].measures[0].variance, 4);
    EXPECT_DOUBLE_EQ(r.strata[1].measures[0].variance, 50);
    const double f = e.finite ? 0.05 : 0;
    EXPECT_NEAR(r.strata[1].measures[0].se, std::sqrt(50.0 / 2 * (1 - f)), 1e-12);
    // Basal area and trees are volume / 10 and × 10: the same degrees of freedom and t.
    for (int k = 0; k < 3; ++k) {
        const double scale = k == 0 ? 1 : k == 1 ? 0.1 : 10;
        const stats::StratifiedRecord& s = r.estimates[size_t(k)];
        EXPECT_EQ(s.variable, stats::stratifiedVariables[size_t(k)]);
        expectClose(s.mean, 17.2 * scale, "média");
        expectClose(s.se, e.se * scale, "EP");
        expectClose(s.df, e.df, "GL");
        expectClose(s.t, e.t, "t");
        expectClose(s.lower, e.lower * scale, "LI");
        expectClose(s.upper, e.upper * scale, "LS");
        expectClose(s.errorPercent, e.error, "erro");
        expectClose(s.total, 1720 * scale, "total");
        expectClose(s.lowerTotal, e.lower * scale * 100, "LI total");
    }
    ASSERT_EQ(r.allocation.size(), 2u);
    for (int h = 0; h < 2; ++h) {
        EXPECT_EQ(r.allocation[size_t(h)].proportional, e.proportional[h]) << h;
        EXPECT_EQ(r.allocation[size_t(h)].neyman, e.neyman[h]) << h;
    }
    // Per species: Σ W_h × (its sum in the stratum) / n_h, in the order of the codes.
    ASSERT_EQ(r.species.size(), 2u);
    EXPECT_EQ(r.species[0].code, QStringLiteral("AAA"));
    EXPECT_NEAR(r.species[0].volHa, 0.4 * 20 / 2, 1e-12);
    EXPECT_NEAR(r.species[1].volHa, 0.6 * 10 / 3 + 0.4 * 30 / 2, 1e-12);
    EXPECT_NEAR(r.species[1].nHa, 10 * r.species[1].volHa, 1e-9);
    EXPECT_NEAR(r.species[1].volTotal, 100 * r.species[1].volHa, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutTheFiniteCorrection, TwoStrata,
                         ::testing::Values(Expected{false,
                                                    2.116601049,
                                                    1.245432883,
                                                    8.080467217,
                                                    0.09687461252,
                                                    34.30312539,
                                                    99.43677551,
                                                    {20, 13},
                                                    {8, 17}},
                                           Expected{true,
                                                    2.063007513,
                                                    1.245432883,
                                                    8.080467217,
                                                    0.5299354195,
                                                    33.87006458,
                                                    96.91898012,
                                                    {15, 10},
                                                    {6, 14}}));

TEST(StratifiedEstimates, RefusedWithEveryReasonTold) {
    struct Case {
        const char* what;
        std::function<void(stats::StratifiedInput&)> change;
        const char* told;
    };
    const std::vector<Case> cases{
        {"uma fisionomia", [](auto& in) { in.strata.resize(1); }, "uma só fisionomia"},
        {"nome repetido", [](auto& in) { in.strata[1].name = "a "; }, "aparece duas vezes"},
        {"área zero", [](auto& in) { in.strata[1].area = 0; }, "deve ser maior que zero"},
        {"cabeçalho sem fisionomia", [](auto& in) { in.unitStrata[2] = " "; },
         "1 cabeçalho(s) sem fisionomia: UP 0003."},
        {"fisionomia fora do cadastro", [](auto& in) { in.unitStrata[1] = "Igapó"; },
         "fisionomia que não está no cadastro: UP 0002 (\"Igapó\")."},
        {"estrato de uma UP", [](auto& in) { in.unitStrata[1] = "A"; },
         "menos de 2 unidades primárias, sem variância entre elas: \"B\" (1 UP)."},
        {"estrato sem UP",
         [](auto& in) {
             in.strata.push_back({"", "C", 5});
         },
         "\"C\" (0 UP)"},
    };
    for (const Case& c : cases) {
        stats::StratifiedInput in = twoStrata(false);
        c.change(in);
        const stats::StratifiedResult r = stats::stratify(in);
        EXPECT_FALSE(r.stratified) << c.what;
        EXPECT_TRUE(r.refusals.join(" ").contains(QString::fromUtf8(c.told)))
            << c.what << ": " << r.refusals.join(" ").toStdString();
    }
    // An empty register: an inventory never stratified, nothing to tell.
    stats::StratifiedInput in = twoStrata(false);
    in.strata.clear();
    const stats::StratifiedResult r = stats::stratify(in);
    EXPECT_FALSE(r.stratified);
    EXPECT_TRUE(r.refusals.isEmpty());
}

TEST(StratifiedEstimates, AreasThatDoNotAddUpToThePopulationAreTold) {
    stats::StratifiedInput in = twoStrata(false);
    in.populationArea = 120;
    const stats::StratifiedResult r = stats::stratify(in);
    ASSERT_TRUE(r.stratified);
    EXPECT_TRUE(r.areaNote.contains(QStringLiteral("difere da área da população")));
    EXPECT_DOUBLE_EQ(r.area, 100);  // the weights and totals use Σ A_h
}

// The run: two strata of the worked population of one species (volumes 1 and 3 in 0001, 2 in
// 0002) and two more units, stored in estratos.mdb; a population without the file receives it.
TEST(StratifiedRun, WritesEstratosBesideTheOtherResults) {
    testsupport::TempFolder dir;
    const QString pop = makePopulation(dir.path(), {"0001", "0002", "0003", "0004"}, 2, 0.5, 100);
    addMeasuredTrees(pop, "0001",
                     {{1, 1, "MMB", 1, 3, 1.0, 0.1, "Maçaranduba"},
                      {2, 2, "MMB", 1, 3, 3.0, 0.1, "Maçaranduba"}});
    addMeasuredTrees(pop, "0002", {{1, 1, "MMB", 1, 3, 2.0, 0.2, "Maçaranduba"}});
    addMeasuredTrees(pop, "0003", {{1, 1, "MMB", 1, 3, 6.0, 0.2, "Maçaranduba"}});
    addMeasuredTrees(pop, "0004", {{1, 2, "MMB", 1, 3, 8.0, 0.4, "Maçaranduba"}});
    {
        store::Database db(store::fileIn(pop, "arboreal.mdb"));
        store::RecordSet r(db, "Cab_Amostra");
        int i = 0;
        for (r.moveFirst(); !r.eof(); r.moveNext(), ++i) {
            r.edit();
            r.setValue("Fisionomia", i < 2 ? "Terra firme" : "Várzea");
            r.update();
        }
    }
    fielddata::replaceStrata(store::Population(pop),
                             {{"Tapajós", "Terra firme", 70}, {"Tapajós", "Várzea", 30}});
    ASSERT_TRUE(QFile::remove(store::fileIn(pop, "estratos.mdb")));
    const QString stat = QStringLiteral("stat.mdb");
    const stats::ProcessingSummary s = stats::processPopulation(
        store::Population(pop), stats::sampleUnitNumbers(store::Population(pop)),
        fielddata::processingVariables(variables(pop)), {}, stats::defaultRequiredError);
    ASSERT_TRUE(s.strata.stratified) << s.strata.refusals.join(" ").toStdString();
    const auto strata = readTable(store::fileIn(pop, "estratos.mdb"), "Estratos");
    ASSERT_EQ(strata.size(), 2u);
    // Units of 4 and 2 m³/ha, then 6 and 8: per ha of the 1-ha cluster.
    EXPECT_EQ(strata[0].at("Fisionomia").toString(), QStringLiteral("Terra firme"));
    EXPECT_DOUBLE_EQ(strata[0].at("Media_Vol_ha").toDouble(), 3);
    EXPECT_DOUBLE_EQ(strata[0].at("EP_Vol_ha").toDouble(), 1);
    EXPECT_DOUBLE_EQ(strata[1].at("Media_Vol_ha").toDouble(), 7);
    EXPECT_DOUBLE_EQ(strata[1].at("Media_N_ha").toDouble(), 1);
    const auto estimates = readTable(store::fileIn(pop, "estratos.mdb"), "Estratificada");
    ASSERT_EQ(estimates.size(), 3u);
    EXPECT_NEAR(estimates[0].at("Media").toDouble(), 0.7 * 3 + 0.3 * 7, 1e-12);
    EXPECT_NEAR(estimates[0].at("EP").toDouble(), std::sqrt(0.49 * 1 + 0.09 * 1), 1e-12);
    EXPECT_NEAR(estimates[0].at("Total").toDouble(), 100 * (0.7 * 3 + 0.3 * 7), 1e-9);
    EXPECT_EQ(readTable(store::fileIn(pop, "estratos.mdb"), "Alocacao").size(), 2u);
    EXPECT_EQ(readTable(store::fileIn(pop, "estratos.mdb"), "Especies_Estratificada").size(), 1u);
    EXPECT_FALSE(QFile::exists(store::fileIn(pop, "estratos.mdb.modelo")));

    // A header that names no stratum: the run goes on, estratos.mdb is emptied with the others.
    {
        store::Database db(store::fileIn(pop, "arboreal.mdb"));
        store::RecordSet r(db, "Cab_Amostra");
        r.moveFirst();
        r.edit();
        r.setValue("Fisionomia", QVariant());
        r.update();
    }
    const auto before = readTable(store::fileIn(pop, stat), "1");
    const stats::ProcessingSummary again = stats::processPopulation(
        store::Population(pop), stats::sampleUnitNumbers(store::Population(pop)),
        fielddata::processingVariables(variables(pop)), {}, stats::defaultRequiredError);
    EXPECT_FALSE(again.strata.stratified);
    EXPECT_EQ(readTable(store::fileIn(pop, stat), "1"), before);
    EXPECT_TRUE(readTable(store::fileIn(pop, "estratos.mdb"), "Estratos").empty());
}

}  // namespace

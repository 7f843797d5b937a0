// The structure of the forest and the sufficiency of the sample that every processing run
// writes to estrutura.mdb, checked against figures computed by hand.

#include "stats/forest_structure.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>
#include <cmath>
#include <numeric>
#include <set>

#include "processing_fixture.h"
#include "stats/processing_run.h"
#include "stats/processing_screen.h"
#include "stats/student_t.h"
#include "store/error.h"

using namespace processingtest;

namespace {

// Two primary units of two secondary units of 0,5 ha (A = 2 ha), three species: ANG in three
// secondary units, BRA in three, CED in one only. Volumes and basal areas are exact in single
// precision, so the figures below are exact.
//   UP 0001 US 1: ANG cl. 1 (0,5 m³; 1/32 m²), ANG cl. 2 (1; 1/16), BRA cl. 1 (0,25; 1/64)
//   UP 0001 US 2: ANG cl. 1 (0,5; 1/32), CED cl. 3 (2; 1/8)
//   UP 0002 US 1: BRA cl. 2 (0,75; 1/32)
//   UP 0002 US 2: ANG cl. 2 (1,25; 1/16), BRA cl. 1 (0,25; 1/64)
QString threeSpecies(const QString& parent) {
    // Two secondary units of 0,5 ha make each primary unit 1 ha, so its totals are already values
    // per hectare.
    const QString pop = makePopulation(parent, {"0001", "0002"}, 2, 0.5, 100);
    testsupport::addSpecies(pop, "ANG", "Angelim", "Dinizia excelsa");
    testsupport::addSpecies(pop, "BRA", "Breu", "Protium sp.");
    // CED is not in the register: it keeps the name its trees carry.
    addMeasuredTrees(pop, "0001",
                     {{1, 1, "ANG", 1, 1, 0.5, 1.0 / 32, "Angelim"},
                      {2, 1, "ANG", 2, 2, 1.0, 1.0 / 16, "Angelim"},
                      {3, 1, "BRA", 1, 1, 0.25, 1.0 / 64, "Breu"},
                      {4, 2, "ANG", 3, 1, 0.5, 1.0 / 32, "Angelim"},
                      {5, 2, "CED", 1, 3, 2.0, 1.0 / 8, "Cedro"}});
    addMeasuredTrees(pop, "0002",
                     {{1, 1, "BRA", 1, 2, 0.75, 1.0 / 32, "Breu"},
                      {2, 2, "ANG", 4, 2, 1.25, 1.0 / 16, "Angelim"},
                      {3, 2, "BRA", 1, 1, 0.25, 1.0 / 64, "Breu"}});
    return pop;
}

stats::ProcessingSummary process(const QString& pop, double error = stats::defaultRequiredError) {
    return stats::processPopulation(store::Population(pop),
                                    stats::sampleUnitNumbers(store::Population(pop)),
                                    fielddata::processingVariables(variables(pop)), {}, error);
}

// Reads a table back from the file on disk, so the tests check what was stored and not what the
// run held in memory.
std::vector<Record> structureTable(const QString& pop, const char* table) {
    return readTable(store::fileIn(pop, "estrutura.mdb"), table);
}

// Compares only the listed fields. The tolerance is relative above 1 and absolute below it: 1e-10
// for a value of 100, 1e-12 for one of 0,03. The floor keeps an expected 0 from demanding an exact
// match.
void expectFields(const Record& r, const std::vector<std::pair<const char*, double>>& expected,
                  const QString& which) {
    for (const auto& [field, value] : expected)
        EXPECT_NEAR(r.at(field).toDouble(), value, 1e-12 * std::max(1.0, std::fabs(value)))
            << which.toStdString() << " " << field;
}

// The hand-computed population, processed with the required error of 10 %.
class HandComputed : public ::testing::Test {
protected:
    void SetUp() override { summary = process(pop); }
    // The order of these members matters: the folder must exist before threeSpecies builds the
    // population in it, and it is destroyed last. Both initialisers run before SetUp processes the
    // population, and each test gets a fresh one.
    testsupport::TempFolder dir;
    const QString pop = threeSpecies(dir.path());
    stats::ProcessingSummary summary;
};

}  // namespace

TEST_F(HandComputed, Phytosociology) {
    const auto species = structureTable(pop, "Fitossociologia");
    ASSERT_EQ(species.size(), 3u);
    EXPECT_EQ(species[0].at("Código").toString(), "ANG");
    EXPECT_EQ(species[0].at("Nome_Científico").toString(), "Dinizia excelsa");
    EXPECT_EQ(species[1].at("Nome_Vulgar").toString(), "Breu");
    EXPECT_EQ(species[2].at("Código").toString(), "CED");
    EXPECT_EQ(species[2].at("Nome_Vulgar").toString(), "Cedro");
    EXPECT_TRUE(species[2].at("Nome_Científico").isNull());
    // N; DA = N / 2 ha; FA = US with the species / 4; DoA = G / 2 ha.
    const double fr = 75.0 / 175 * 100;
    expectFields(species[0],
                 {{"N", 4},
                  {"DA", 2},
                  {"DR", 50},
                  {"FA", 75},
                  {"FR", fr},
                  {"DoA", 0.09375},
                  {"DoR", 50},
                  {"IVC", 100},
                  {"IVI", 100 + fr},
                  // in both clusters: frequency by cluster 100 % of the sum 250 %
                  {"FA_UP", 100},
                  {"FR_UP", 40}},
                 "ANG");
    expectFields(species[1],
                 {{"N", 3},
                  {"DA", 1.5},
                  {"DR", 37.5},
                  {"FA", 75},
                  {"FR", fr},
                  {"DoA", 0.03125},
                  {"DoR", 100.0 / 6},
                  {"IVC", 37.5 + 100.0 / 6},
                  {"IVI", 37.5 + fr + 100.0 / 6},
                  {"FA_UP", 100},
                  {"FR_UP", 40}},
                 "BRA");
    // In one secondary unit only.
    expectFields(species[2],
                 {{"N", 1},
                  {"DA", 0.5},
                  {"DR", 12.5},
                  {"FA", 25},
                  {"FR", 25.0 / 175 * 100},
                  {"DoA", 0.0625},
                  {"DoR", 100.0 / 3},
                  {"IVC", 12.5 + 100.0 / 3},
                  {"IVI", 12.5 + 25.0 / 175 * 100 + 100.0 / 3},
                  {"FA_UP", 50},
                  {"FR_UP", 20}},
                 "CED");
}

TEST_F(HandComputed, Diversity) {
    const auto diversity = structureTable(pop, "Diversidade");
    ASSERT_EQ(diversity.size(), 1u);
    const double h = -(0.5 * std::log(0.5) + 0.375 * std::log(0.375) + 0.125 * std::log(0.125));
    expectFields(diversity[0],
                 {{"S", 3},
                  {"N", 8},
                  {"H", h},
                  {"C", 1 - 18.0 / 56},
                  {"J", h / std::log(3.0)},
                  {"QM", 3.0 / 8}},  // Jentsch: S / N, one species in 8/3 trees
                 "Diversidade");
    EXPECT_NEAR(h, 0.974315, 1e-6);  // the figure worked on paper
    EXPECT_EQ(summary.structure.diversity.n, 8);
}

TEST_F(HandComputed, DistributionBySpeciesAndClassThenAllSpecies) {
    testsupport::setVariables(pop, {{"Flag_4", false}});  // class 4 disabled
    // SetUp has already processed the population once with class 4 enabled. The row count below
    // therefore also shows that a new run replaces the old rows instead of adding to them.
    process(pop);
    const auto rows = structureTable(pop, "Distribuicao");
    ASSERT_EQ(rows.size(), 4u * 11);  // three species and "*", 11 enabled classes each
    QStringList order;
    // The rows of one code stand together, so every eleventh row begins a new code; the rows for
    // all species come last.
    for (size_t i = 0; i < rows.size(); i += 11) order << rows[i].at("Código").toString();
    EXPECT_EQ(order, QStringList({"ANG", "BRA", "CED", "*"}));
    for (const Record& r : rows) EXPECT_NE(r.at("Classe").toInt(), 4);

    // Class k of a code: N/ha, G/ha, V/ha over A = 2 ha; bounds of the variables.
    const auto at = [&](const QString& code, int k) {
        // Searches by code and class and not by position, because the disabled class shifts the
        // positions. A missing row fails the test here, with the code and class in the message.
        for (const Record& r : rows)
            if (r.at("Código").toString() == code && r.at("Classe").toInt() == k) return r;
        ADD_FAILURE() << code.toStdString() << " " << k;
        return Record{};
    };
    // Two trees of 0,5 m³ and 1/32 m² over 2 ha: N 2 / 2 = 1, G (2/32) / 2 = 1/32, V 1 / 2 = 0,5.
    expectFields(
        at("ANG", 1),
        {{"Limite_Inf", 0}, {"Limite_Sup", 15}, {"N_ha", 1}, {"G_ha", 1.0 / 32}, {"V_ha", 0.5}},
        "ANG 1");
    expectFields(
        at("ANG", 2),
        {{"Limite_Inf", 15}, {"Limite_Sup", 25}, {"N_ha", 1}, {"G_ha", 1.0 / 16}, {"V_ha", 1.125}},
        "ANG 2");
    // An enabled class in which the species has no tree still gets its row, filled with zeros.
    expectFields(at("ANG", 3), {{"N_ha", 0}, {"G_ha", 0}, {"V_ha", 0}}, "ANG 3");
    expectFields(at("BRA", 1), {{"N_ha", 1}, {"G_ha", 1.0 / 64}, {"V_ha", 0.25}}, "BRA 1");
    expectFields(at("BRA", 2), {{"N_ha", 0.5}, {"G_ha", 1.0 / 64}, {"V_ha", 0.375}}, "BRA 2");
    expectFields(at("CED", 3), {{"N_ha", 0.5}, {"G_ha", 1.0 / 16}, {"V_ha", 1}}, "CED 3");
    // The sum of the species in the class: two trees of ANG and two of BRA give N 4 / 2 = 2 and V
    // (1 + 0,5) / 2 = 0,75.
    expectFields(at("*", 1), {{"N_ha", 2}, {"G_ha", 3.0 / 64}, {"V_ha", 0.75}}, "* 1");
    expectFields(at("*", 2), {{"N_ha", 1.5}, {"G_ha", 5.0 / 64}, {"V_ha", 1.5}}, "* 2");
    expectFields(
        at("*", 3),
        {{"Limite_Inf", 25}, {"Limite_Sup", 35}, {"N_ha", 0.5}, {"G_ha", 1.0 / 16}, {"V_ha", 1}},
        "* 3");
    expectFields(at("*", 12), {{"N_ha", 0}}, "* 12");
}

TEST_F(HandComputed, Sufficiency) {
    const auto rows = structureTable(pop, "Suficiencia");
    // Unit 0001 sums 0,5 + 1 + 0,25 + 0,5 + 2 = 4,25 m³ and unit 0002 sums 0,75 + 1,25 + 0,25 =
    // 2,25 m³. Their basal areas are 17/64 and 7/64 m². With two units s is the difference over
    // √2, so 2 / √2 = √2 for volume and (10/64) / √2 = 5/64 × √2 for basal area.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].at("Variavel").toString(), "Volume");
    EXPECT_EQ(rows[1].at("Variavel").toString(), QString::fromUtf8("Área basal"));
    // Volume per hectare of the units (1 ha each): 4,25 and 2,25, mean 3,25, s = √2.
    // n′ = 75 needs t(74)² CV² / 100 = 1,9925² × 18,93 = 75,17 > 75; n′ = 76 needs 75,14.
    expectFields(rows[0],
                 {{"CV", std::sqrt(2.0) / 3.25 * 100},
                  {"E_alvo", 10},
                  {"n_medido", 2},
                  {"n_necessario", 76},
                  {"Suficiente", 0}},
                 "Volume");
    // Basal area: 17/64 and 7/64, CV 58,93 %: beyond the table, 1,9784² × 34,72 = 135,9.
    expectFields(rows[1],
                 {{"CV", 5.0 / 64 * std::sqrt(2.0) / 0.1875 * 100},
                  {"n_necessario", 136},
                  {"Suficiente", 0}},
                 "Área basal");
}

TEST_F(HandComputed, RequiredErrorOfTheRun) {
    // The squared error divides the requirement, so going from 10 % to 50 % brings the 76 units
    // down to 6.
    process(pop, 50);
    const auto rows = structureTable(pop, "Suficiencia");
    ASSERT_EQ(rows.size(), 2u);
    // 1893,5 / 2500 = 0,757: n′ = 5 needs 2,7765² × 0,757 = 5,84; n′ = 6 needs 5,00.
    expectFields(rows[0], {{"E_alvo", 50}, {"n_necessario", 6}}, "Volume");
    // A required error of 0 would need an endless sample, so the run refuses it.
    EXPECT_THROW(process(pop, 0), store::Error);
}

TEST(ForestStructure, OneSpeciesHasNoEvenness) {
    testsupport::TempFolder dir;
    const QString pop = makePopulation(dir.path(), {"0001", "0002"}, 2, 0.5, 100);
    addMeasuredTrees(pop, "0001",
                     {{1, 1, "MMB", 1, 3, 1.0, 0.1, "Maçaranduba"},
                      {2, 2, "MMB", 1, 3, 3.0, 0.3, "Maçaranduba"}});
    addMeasuredTrees(pop, "0002", {{1, 1, "MMB", 1, 3, 2.0, 0.2, "Maçaranduba"}});
    process(pop);
    const auto diversity = structureTable(pop, "Diversidade");
    ASSERT_EQ(diversity.size(), 1u);
    // With one species ln S is 0 and H / ln S would be 0 / 0, so J is stored as 0. C is 1 − (3 ×
    // 2) / (3 × 2) = 0.
    expectFields(diversity[0], {{"S", 1}, {"N", 3}, {"H", 0}, {"C", 0}, {"J", 0}}, "Diversidade");
    const auto species = structureTable(pop, "Fitossociologia");
    ASSERT_EQ(species.size(), 1u);
    // The only species holds all of the density, frequency and dominance, so IVI reaches its
    // maximum of 3 × 100.
    expectFields(species[0], {{"DR", 100}, {"FR", 100}, {"DoR", 100}, {"IVI", 300}}, "MMB");
    // Units of 4 and 2 m³/ha: the CV is the one the statistics give, sx × √n / x × 100.
    const auto stat = readTable(store::fileIn(pop, "stat.mdb"), "1");
    // The mean is 3 and s is √2, so the CV is 47,14 %. Since sx = s / √n, multiplying it by √n
    // gives s back, which ties the sufficiency table to the stored statistics.
    const auto sufficiency = structureTable(pop, "Suficiencia");
    EXPECT_NEAR(sufficiency[0].at("CV").toDouble(), std::sqrt(2.0) / 3 * 100, 1e-9);
    EXPECT_NEAR(sufficiency[0].at("CV").toDouble(),
                stat[0].at("sx_Vol_ha").toDouble() * std::sqrt(2.0) /
                    stat[0].at("x_Vol_ha").toDouble() * 100,
                1e-9);
}

TEST_F(HandComputed, PopulationWithoutTheFileReceivesIt) {
    // The run in SetUp has created the file; removing it leaves a processed population that lacks
    // only this one.
    ASSERT_TRUE(QFile::remove(store::fileIn(pop, "estrutura.mdb")));
    process(pop);
    EXPECT_EQ(structureTable(pop, "Fitossociologia").size(), 3u);
    // No model copy may stay behind beside the finished file.
    EXPECT_FALSE(QFile::exists(store::fileIn(pop, "estrutura.mdb.modelo")));
}

// Random populations: every field of the four tables against a computation straight from the
// trees, made here without the run's accumulation.
TEST(ForestStructure, RandomPopulationsAgreeWithAComputationFromTheTrees) {
    for (const quint32 seed : {7u, 99991u}) {
        QRandomGenerator random(seed);
        testsupport::TempFolder dir;
        const int n = 3 + int(random.bounded(4)), m = 2 + int(random.bounded(3));
        const double a = 0.25 * (1 + random.bounded(3));
        QStringList numbers;
        for (int u = 1; u <= n; ++u) numbers << QString::asprintf("%04d", u);
        const QString pop = makePopulation(dir.path(), numbers, m, a, 1000);
        testsupport::setVariables(pop, {{"Flag_5", false}});
        const QStringList codes{"ANG", "BRA", "CED", "DUR"};
        struct Tree {
            int unit, us, code, dapClass;
            float v, g;
        };
        std::vector<Tree> trees;
        for (int u = 0; u < n; ++u) {
            std::vector<MeasuredTree> unitTrees;
            const int count = u == 1 ? 0 : int(random.bounded(25));  // unit 0002 without trees
            for (int i = 0; i < count; ++i) {
                const Tree t{u,
                             1 + int(random.bounded(m)),
                             int(random.bounded(4)),
                             1 + int(random.bounded(12)),
                             float(random.generateDouble() * 3),
                             float(random.generateDouble() * 0.2)};
                trees.push_back(t);
                unitTrees.push_back({i + 1, t.us, codes[t.code], 1 + int(random.bounded(4)),
                                     t.dapClass, double(t.v), double(t.g), "nome"});
            }
            addMeasuredTrees(pop, numbers[u], unitTrees);
        }
        process(pop, 5);

        // The figures from the trees.
        const double area = double(n) * m * a;
        std::map<int, double> count, g;
        std::map<int, std::set<std::pair<int, int>>> places;
        std::map<std::pair<int, int>, std::array<double, 3>> classes;  // (code or 4, class)
        std::vector<double> unitV(size_t(n), 0), unitG(size_t(n), 0);
        for (const Tree& t : trees) {
            count[t.code] += 1;
            g[t.code] += t.g;
            places[t.code].insert({t.unit, t.us});
            for (int c : {t.code, 4}) {
                auto& k = classes[{c, t.dapClass}];
                k[0] += 1, k[1] += t.g, k[2] += t.v;
            }
            unitV[size_t(t.unit)] += t.v / (m * a);
            unitG[size_t(t.unit)] += t.g / (m * a);
        }
        double sumDa = 0, sumFa = 0, sumDoa = 0, total = 0;
        for (const auto& [c, k] : count) {
            sumDa += k / area;
            sumFa += double(places[c].size()) / (n * m) * 100;
            sumDoa += g[c] / area;
            total += k;
        }
        const auto fito = structureTable(pop, "Fitossociologia");
        ASSERT_EQ(fito.size(), count.size()) << seed;
        size_t row = 0;
        double h = 0, pairs = 0;
        for (const auto& [c, k] : count) {
            const Record& r = fito[row++];
            EXPECT_EQ(r.at("Código").toString(), codes[c]);
            const double da = k / area, fa = double(places[c].size()) / (n * m) * 100,
                         doa = g[c] / area;
            expectFields(r,
                         {{"N", k},
                          {"DA", da},
                          {"DR", da / sumDa * 100},
                          {"FA", fa},
                          {"FR", fa / sumFa * 100},
                          {"DoA", doa},
                          {"DoR", doa / sumDoa * 100},
                          {"IVC", da / sumDa * 100 + doa / sumDoa * 100},
                          {"IVI", da / sumDa * 100 + fa / sumFa * 100 + doa / sumDoa * 100}},
                         codes[c]);
            h -= k / total * std::log(k / total);
            pairs += k * (k - 1);
        }
        const double s = double(count.size());
        expectFields(structureTable(pop, "Diversidade").at(0),
                     {{"S", s},
                      {"N", total},
                      {"H", h},
                      {"C", 1 - pairs / (total * (total - 1))},
                      {"J", s > 1 ? h / std::log(s) : 0}},
                     "Diversidade");

        const auto dist = structureTable(pop, "Distribuicao");
        ASSERT_EQ(dist.size(), (count.size() + 1) * 11) << seed;
        for (const Record& r : dist) {
            EXPECT_NE(r.at("Classe").toInt(), 5);
            const QString code = r.at("Código").toString();
            const int c = code == "*" ? 4 : int(codes.indexOf(code));
            const auto it = classes.find({c, r.at("Classe").toInt()});
            const std::array<double, 3> k =
                it == classes.end() ? std::array<double, 3>{} : it->second;
            expectFields(r, {{"N_ha", k[0] / area}, {"G_ha", k[1] / area}, {"V_ha", k[2] / area}},
                         code);
        }

        const auto cv = [&](const std::vector<double>& x) {
            const double mean = std::accumulate(x.begin(), x.end(), 0.0) / n;
            double ss = 0;
            for (double v : x) ss += (v - mean) * (v - mean);
            return std::sqrt(ss / (n - 1)) / mean * 100;
        };
        const auto needed = [](double c) {
            for (qint64 k = 2;; ++k) {
                const double t = stats::studentT95(double(k - 1));
                if (double(k) >= t * t * c * c / 25) return k;
            }
        };
        const auto suf = structureTable(pop, "Suficiencia");
        for (const auto& [i, values] : {std::pair{0, &unitV}, {1, &unitG}}) {
            const double c = cv(*values);
            expectFields(suf.at(size_t(i)),
                         {{"CV", c},
                          {"E_alvo", 5},
                          {"n_medido", double(n)},
                          {"n_necessario", double(needed(c))},
                          {"Suficiente", n >= needed(c) ? 1.0 : 0.0}},
                         "Suficiência");
        }
    }
}

// Checked against R: the smallest n with n >= qt(0.975, n - 1)^2 * CV^2 / E^2, with N the
// bound divided by 1 + bound / N.
struct RequiredUnitsCase {
    double cv, error;
    qint64 needed;
    double finiteUnits = 0;
};

class RequiredUnits : public ::testing::TestWithParam<RequiredUnitsCase> {};

TEST_P(RequiredUnits, SmallestCountThatMeetsTheError) {
    EXPECT_EQ(stats::requiredUnits(GetParam().cv, GetParam().error, GetParam().finiteUnits),
              GetParam().needed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RequiredUnits,
    ::testing::Values(RequiredUnitsCase{0, 10, 2},       // no variation: the least sample
                      RequiredUnitsCase{1, 10, 2},       // 12,706² × 0,01 = 1,61
                      RequiredUnitsCase{10, 10, 7},      // t(5)² = 6,61 > 6; t(6)² = 5,99
                      RequiredUnitsCase{100, 1, 38418},  // t keeps falling past 130 gl
                      RequiredUnitsCase{30, 10, 38},
                      RequiredUnitsCase{30, 10, 20, 40},  // the same on N = 40 clusters
                      RequiredUnitsCase{60, 5, 148, 200}));

// A code with blanks is the code without them, and a tree without height counts in the number
// of trees and the basal area: the structure, the statistics and the species records agree.
TEST(ForestStructure, EveryTreeCountsOnceUnderItsTrimmedCode) {
    testsupport::TempFolder dir;
    const QString pop = makePopulation(dir.path(), {"0001", "0002"}, 2, 0.5, 100);
    addMeasuredTrees(pop, "0001",
                     {{1, 1, "CED", 1, 3, 1.0, 0.125, "Cedro"},
                      {2, 2, "CED ", 1, 3, 0.0, 0.0625, "Cedro"},  // no height: volume 0
                      {3, 2, "MMB", 1, 3, 2.0, 0.25, "M"}});
    addMeasuredTrees(pop, "0002", {{1, 1, " CED", 2, 3, 0.5, 0.125, "Cedro"}});
    const stats::ProcessingSummary summary = process(pop);
    EXPECT_EQ(summary.species, 2);
    EXPECT_EQ(summary.leftOut.withoutVolume(), 1);
    const auto species = structureTable(pop, "Fitossociologia");
    ASSERT_EQ(species.size(), 2u);
    EXPECT_EQ(species[0].at("Código").toString(), "CED");
    EXPECT_EQ(species[0].at("N").toInt(), 3);
    // Σ DoA × A is the stored total basal area, and N / A the trees per hectare.
    double doa = 0;
    for (const Record& r : species) doa += r.at("DoA").toDouble();
    const auto stat = readTable(store::fileIn(pop, "stat.mdb"), "1");
    EXPECT_NEAR(doa * 2, stat[0].at("T_G").toDouble(), 1e-9);
    EXPECT_NEAR(stat[0].at("T_G").toDouble(), 0.5625, 1e-9);
    const auto diversity = structureTable(pop, "Diversidade");
    EXPECT_EQ(diversity[0].at("S").toInt(), 2);
    EXPECT_EQ(diversity[0].at("N").toInt(), 4);
    EXPECT_EQ(readTable(store::fileIn(pop, "stat.mdb"), "0").size(), 2u);
}

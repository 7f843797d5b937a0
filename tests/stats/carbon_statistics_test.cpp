// The estimates of the biomass through the cluster design on a worked example: two primary units
// of two secondary units of 0,5 ha, one species with 1 and 3 Mg in the secondary units of the
// first and 2 Mg in one of the second (the worked example of the volume's statistics), another
// species in one secondary unit only; and the carbon and CO₂e scaled from them.

#include "stats/carbon_statistics.h"

#include <gtest/gtest.h>

#include <cmath>

#include "stats/student_t.h"

namespace {

measures::UnitBiomass unit(std::initializer_list<std::tuple<const char*, int, double>> records) {
    measures::UnitBiomass u;
    for (const auto& [code, us, kg] : records) {
        auto it = u.index.find(code);
        if (it == u.index.end()) {
            it = u.index.insert(code, int(u.species.size()));
            u.species.push_back({code, QStringLiteral("nome ") + code, {}, 0, 0});
        }
        auto& s = u.species[size_t(*it)];
        s.subUnits.push_back({us, kg});
        ++s.trees;
    }
    return u;
}

stats::RunConstants constants() {
    fielddata::VariablesText v = fielddata::designVariables();
    v.nroUs = QStringLiteral("2");
    v.areaUs = QStringLiteral("0,5");
    v.areaPop = QStringLiteral("100");
    return stats::runConstants(2, fielddata::processingVariables(v));
}

TEST(CarbonStatistics, WorkedExampleThroughTheClusterEstimator) {
    std::vector<stats::UnitBiomassSums> units;
    units.push_back({0, unit({{"AAA", 1, 1000}, {"AAA", 2, 3000}})});
    units.push_back({1, unit({{"AAA", 1, 2000}, {"BBB", 2, 500}})});
    fielddata::CarbonVariables v;
    v.carbonFraction = 0.5;
    const stats::CarbonResults r = stats::computeCarbon(units, {"0001", "0002"}, constants(), v);
    ASSERT_EQ(r.species.size(), 2u);
    const stats::MeasureStatistics& a = r.species[0].agb;
    EXPECT_EQ(r.species[0].code, "AAA");
    // 6 Mg in 4 secondary units of 0,5 ha: 3 Mg/ha. The primary units hold 4 and 2 Mg/ha, so
    // the standard error of the mean is |4 − 2| / 2 = 1 Mg/ha, with t at 1 degree of freedom.
    EXPECT_DOUBLE_EQ(a.x_ha, 3);
    EXPECT_NEAR(a.sx_ha, 1, 1e-12);
    const double t = stats::studentT95(1);
    EXPECT_NEAR(r.constants.t, t, 1e-12);
    EXPECT_NEAR(a.li_ha, 3 - t, 1e-12);
    EXPECT_NEAR(a.ls_ha, 3 + t, 1e-12);
    EXPECT_NEAR(a.le, 100 * t / 3, 1e-9);
    EXPECT_NEAR(a.T_m_ha, 300, 1e-9);
    EXPECT_NEAR(a.T_li_ha, (3 - t) * 100, 1e-9);
    EXPECT_NEAR(r.carbon(a.x_ha), 1.5, 1e-12);
    EXPECT_NEAR(r.co2(a.x_ha), 1.5 * 44 / 12, 1e-12);

    // All species: secondary units 1, 3 | 2, 0,5 Mg: primary units 4 and 2,5 Mg, 4 and
    // 2,5 Mg/ha; mean 3,25, standard error |4 − 2,5| / 2 = 0,75.
    const stats::MeasureStatistics& all = r.population.agb;
    EXPECT_EQ(r.population.code, "*");
    EXPECT_EQ(r.population.trees, 4);
    EXPECT_NEAR(all.x_ha, 3.25, 1e-12);
    EXPECT_NEAR(all.sx_ha, 0.75, 1e-12);
    ASSERT_EQ(r.subUnits.size(), 4u);
    EXPECT_EQ(r.subUnits[3].number, "0002");
    EXPECT_NEAR(r.subUnits[3].agb, 0.5, 1e-15);
}

TEST(CarbonStatistics, NoTreesGiveZerosNotFailures) {
    const stats::CarbonResults r =
        stats::computeCarbon({}, {"0001", "0002"}, constants(), fielddata::CarbonVariables{});
    EXPECT_TRUE(r.species.empty());
    EXPECT_EQ(r.population.agb.x_ha, 0);
    EXPECT_EQ(r.population.agb.sx_ha, 0);
    EXPECT_EQ(r.subUnits.size(), 4u);
}

}  // namespace

// The figures the processing run does not store: the population means per DAP class and the
// statistics of the number of trees, each against a small example worked by hand.

#include "stats/class_means.h"

#include <gtest/gtest.h>

#include "stats/tree_count_statistics.h"

using namespace stats;

namespace {

UnitClassValues unit(const QString& group, int dapClass, double trees, double g, double v) {
    UnitClassValues u;
    u.group = group;
    u.perHectare.trees[size_t(dapClass - 1)] = trees;
    u.perHectare.basalArea[size_t(dapClass - 1)] = g;
    u.perHectare.volume[size_t(dapClass - 1)] = v;
    return u;
}

}  // namespace

// Four primary units. Species MMB: unit 1 has 12 trees/ha in class 2 (G 0,4, V 3,2), unit 2 has
// 4 trees/ha in class 2 (G 0,2, V 1,0) and 2 in class 5 (G 0,3, V 2,8); units 3 and 4 lack it.
// Species CUM appears in unit 3 only, 6 trees/ha in class 2 (G 0,1, V 0,6).
// MMB, class 2: N (12 + 4 + 0 + 0) / 4 = 4; G (0,4 + 0,2) / 4 = 0,15; V (3,2 + 1,0) / 4 = 1,05.
// MMB, class 5: N 2 / 4 = 0,5; G 0,075; V 0,7. CUM, class 2: N 1,5; G 0,025; V 0,15.
TEST(ClassMeans, MeanOverEveryPrimaryUnitWithAbsentUnitsAsZero) {
    std::vector<UnitClassValues> units{unit("MMB", 2, 12, 0.4, 3.2), unit("MMB", 2, 4, 0.2, 1.0),
                                       unit("CUM", 2, 6, 0.1, 0.6)};
    units[1].perHectare.trees[4] = 2;
    units[1].perHectare.basalArea[4] = 0.3;
    units[1].perHectare.volume[4] = 2.8;
    const std::vector<ClassMeans> means = classMeans(units, 4);
    ASSERT_EQ(means.size(), 2u);
    const ClassMeans& mmb = means[0];
    EXPECT_EQ(mmb.group, "MMB");
    EXPECT_DOUBLE_EQ(mmb.mean.trees[1], 4);
    EXPECT_DOUBLE_EQ(mmb.mean.basalArea[1], 0.15);
    EXPECT_DOUBLE_EQ(mmb.mean.volume[1], 1.05);
    EXPECT_DOUBLE_EQ(mmb.mean.trees[4], 0.5);
    EXPECT_DOUBLE_EQ(mmb.mean.basalArea[4], 0.075);
    EXPECT_DOUBLE_EQ(mmb.mean.volume[4], 0.7);
    EXPECT_DOUBLE_EQ(overClasses(mmb.mean.trees), 4.5);
    EXPECT_EQ(mmb.mean.trees[0], 0);
    const ClassMeans& cum = means[1];
    EXPECT_EQ(cum.group, "CUM");
    EXPECT_DOUBLE_EQ(cum.mean.trees[1], 1.5);
    EXPECT_DOUBLE_EQ(cum.mean.basalArea[1], 0.025);
    EXPECT_DOUBLE_EQ(cum.mean.volume[1], 0.15);
    EXPECT_TRUE(classMeans(units, 0).empty());
}

// The worked example of the statistics with tree counts in place of volumes: n = 2, m = 2,
// 1 and 3 trees in the secondary units of the first primary unit, 2 in one of the second, on
// secondary units of 0,5 ha (the per-hectare factor is 2) and a population of 100 ha.
// T = 6, T_2 = 14, TT_2 = 20; mean per secondary unit 1,5, per hectare 3; s2_t = 1,5, s2 per
// ha = 6; r = −1/3; variance of the mean 1, standard error 1; with t = 4,3027 the limits are
// −1,3027 and 7,3027 per ha and the population total is 300.
TEST(TreeCountStatistics, WorkedExampleOverSecondaryAndPrimaryUnits) {
    RunConstants c;
    c.n = 2;
    c.m = 2;
    c.perHectare = 2;
    c.area = 100;
    c.dfBetween = 1;
    c.dfWithin = 2;
    c.dfTotal = 3;
    c.t = 4.3027;
    // Two species share the first secondary unit of the first primary unit.
    const MeasureStatistics s =
        treeCountStatistics({{0, 1, 0.5}, {0, 2, 3}, {0, 1, 0.5}, {1, 1, 2}}, c);
    EXPECT_DOUBLE_EQ(s.T, 6);
    EXPECT_DOUBLE_EQ(s.T_2, 14);
    EXPECT_DOUBLE_EQ(s.TT_2, 20);
    EXPECT_DOUBLE_EQ(s.x_ha, 3);
    EXPECT_DOUBLE_EQ(s.s2_ha, 6);
    EXPECT_NEAR(s.r, -1.0 / 3, 1e-12);
    EXPECT_NEAR(s.sx_ha, 1, 1e-12);
    EXPECT_NEAR(s.li_ha, -1.3027, 1e-12);
    EXPECT_NEAR(s.ls_ha, 7.3027, 1e-12);
    EXPECT_NEAR(s.le, 143.42333333, 1e-6);
    EXPECT_DOUBLE_EQ(s.T_m_ha, 300);
}

// The statistics of one species or population record from its totals, and the run constants
// with the cases that cannot be computed.

#include "stats/cluster_statistics.h"

#include <gtest/gtest.h>

#include <cmath>

#include "store/error.h"

using namespace stats;

namespace {

// A square as the program forms it (x * x): std::pow may round differently in a build
// without optimisation.
double squared(double x) {
    return x * x;
}

fielddata::VariablesText design(const QString& nroUs, const QString& areaUs,
                                const QString& areaPop = "100") {
    fielddata::VariablesText v = fielddata::designVariables();
    v.nroUs = nroUs;
    v.areaUs = areaUs;
    v.areaPop = areaPop;
    return v;
}

// Totals of a measure from the secondary-unit values of every primary unit.
MeasureStatistics totals(const std::vector<std::vector<double>>& units) {
    MeasureStatistics s;
    for (const auto& unit : units) {
        double unitTotal = 0;
        for (double y : unit) {
            s.T += y;
            s.T_2 += y * y;
            unitTotal += y;
        }
        s.TT_2 += unitTotal * unitTotal;
    }
    return s;
}

}  // namespace

TEST(RunConstants, DegreesOfFreedomAreTrueAndTIsTheExactQuantile) {
    const RunConstants c =
        runConstants(200, fielddata::processingVariables(design("4", "0,25", "30000")));
    EXPECT_EQ(c.n, 200);
    EXPECT_EQ(c.m, 4);
    EXPECT_EQ(c.perHectare, 4);
    EXPECT_EQ(c.area, 30000);
    EXPECT_EQ(c.dfBetween, 199);
    EXPECT_EQ(c.dfWithin, 600);
    EXPECT_EQ(c.dfTotal, 799);
    EXPECT_EQ(c.tDegrees, 199);
    EXPECT_NEAR(c.t, 1.9719565442517519, 1e-12);  // R: qt(0.975, 199)
    EXPECT_EQ(sampledArea(fielddata::processingVariables(design("4", "0,25"))), 1.0f);
    EXPECT_EQ(sampledArea(fielddata::processingVariables(design("3", "0,1"))), float(3 * 0.1));
}

// t is read at the between-unit degrees of freedom n − 1, whatever the number of secondary
// units: 5 clusters of 4 sub-plots take t(4) = 2,7764, not t(15) = 2,1314 at (m − 1) × n. The
// values are R's qt(0.975, n − 1); past 130 degrees of freedom t goes on falling (t(149) =
// 1,97601, where a table stopping at 130 kept 1,9784).
struct StudentCase {
    long long n;
    const char* nroUs;
    long long degrees;
    double t;
};

class RunConstantsStudent : public testing::TestWithParam<StudentCase> {};

TEST_P(RunConstantsStudent, TakesTAtPrimaryUnitsLessOne) {
    const StudentCase& s = GetParam();
    const RunConstants c =
        runConstants(s.n, fielddata::processingVariables(design(s.nroUs, "0,25")));
    EXPECT_EQ(c.tDegrees, s.degrees);
    EXPECT_NEAR(c.t, s.t, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Cases, RunConstantsStudent,
                         testing::Values(StudentCase{2, "2", 1, 12.706204736174694},
                                         StudentCase{5, "4", 4, 2.7764451051977934},
                                         StudentCase{5, "10", 4, 2.7764451051977934},
                                         StudentCase{16, "4", 15, 2.1314495455597751},
                                         StudentCase{36, "4", 35, 2.0301079282503425},
                                         StudentCase{131, "4", 130, 1.97838040544701},
                                         StudentCase{150, "4", 149, 1.9760131776891861},
                                         StudentCase{1001, "4", 1000, 1.9623390808264076}));

struct RefusalCase {
    const char* name;
    long long n;
    const char* nroUs;
    const char* areaUs;
    const char* message;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class RunConstantsRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(RunConstantsRefusal, SaysWhyTheStatisticsCannotBeComputed) {
    const RefusalCase& c = GetParam();
    try {
        runConstants(c.n, fielddata::processingVariables(design(c.nroUs, c.areaUs)));
        FAIL() << "not refused";
    } catch (const store::Error& e) {
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message)))
            << e.message().toStdString();
    }
}

const RefusalCase refusalCases[] = {
    {"NoPrimaryUnit", 0, "4", "0,25", "tem 0 unidade(s) primária(s)"},
    {"OnePrimaryUnit", 1, "4", "0,25", "precisam de pelo menos 2"},
    {"OneSecondaryUnit", 5, "1", "0,25", "pelo menos 2 unidades secundárias"},
    {"SecondaryUnitsNotWhole", 5, "2,5", "0,25", "deve ser inteiro, e é 2,5"},
    {"NoArea", 5, "4", "0", "deve ser maior que zero"},
    {"NegativeArea", 5, "4", "-0,25", "deve ser maior que zero"},
    {"NotANumber", 5, "quatro", "0,25", "O valor \"quatro\" da caixa n US/UP não é um número"},
};

INSTANTIATE_TEST_SUITE_P(Cases, RunConstantsRefusal, testing::ValuesIn(refusalCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Per hectare means per hectare: with 4 secondary units of 0,25 ha the scale is 4, with 2 of
// 0,5 ha it is 2, whatever the number of secondary units.
TEST(ComputeStatistics, PerHectareScalesBySecondaryUnitsPerHectare) {
    const std::vector<std::vector<double>> units{{1, 2, 3, 4}, {2, 2, 2, 3}, {0, 1, 0, 5}};
    for (const auto& [areaUs, f] : {std::pair{"0,25", 4.0}, {"0,5", 2.0}, {"0,1", 10.0}}) {
        const RunConstants c =
            runConstants(3, fielddata::processingVariables(design("4", areaUs, "1000")));
        StatisticsRecord r;
        r.vol = r.g = totals(units);
        computeStatistics(r, c);
        EXPECT_DOUBLE_EQ(r.vol.x_ha, 25.0 / 12 * f) << areaUs;
        EXPECT_DOUBLE_EQ(r.vol.s2_ha, r.vol.s2_t * f * f) << areaUs;
        EXPECT_DOUBLE_EQ(r.vol.T_m_ha, r.vol.x_ha * 1000) << areaUs;
    }
}

// The mean squares divide by the true degrees of freedom beyond 131 primary units.
TEST(ComputeStatistics, MeanSquaresUseTheTrueDegreesOfFreedom) {
    std::vector<std::vector<double>> units;
    for (int i = 0; i < 150; ++i) units.push_back({double(i % 7), double(i % 3), 1, 2});
    const RunConstants c = runConstants(150, fielddata::processingVariables(design("4", "0,25")));
    StatisticsRecord r;
    r.vol = r.g = totals(units);
    computeStatistics(r, c);
    EXPECT_DOUBLE_EQ(r.vol.QM_e, r.vol.SQ_e / 149);
    EXPECT_DOUBLE_EQ(r.vol.QM_d, r.vol.SQ_d / 450);
    EXPECT_DOUBLE_EQ(r.vol.QM_t, r.vol.SQ_t / 599);
    // The variance of the mean per hectare is that of the primary-unit means over n.
    double mean = 0, ss = 0;
    for (const auto& u : units) mean += (u[0] + u[1] + u[2] + u[3]) / 150;
    for (const auto& u : units) ss += squared(u[0] + u[1] + u[2] + u[3] - mean);
    EXPECT_NEAR(r.vol.vx_ha, ss / 149 / 150, 1e-12);
    EXPECT_DOUBLE_EQ(r.vol.li_ha, r.vol.x_ha - 1.9760131776891861 * r.vol.sx_ha);
}

// Every cluster alike: no standard error, and the interval is the mean itself (limits equal to
// the mean, totals equal to the mean times the area), not "0 a 0".
TEST(ComputeStatistics, WithoutVariationTheLimitsAreTheMean) {
    const RunConstants c = runConstants(2, fielddata::processingVariables(design("2", "0,5")));
    StatisticsRecord r;
    r.vol = r.g = totals({{2, 2}, {2, 2}});
    computeStatistics(r, c);
    for (const MeasureStatistics* s : {&r.vol, &r.g}) {
        EXPECT_EQ(s->s2_ha, 0);
        for (double v : {s->s_ha, s->cv, s->r, s->vx_ha, s->sx_ha, s->le}) EXPECT_EQ(v, 0);
        EXPECT_EQ(s->x_ha, 4);
        EXPECT_EQ(s->li_ha, 4);
        EXPECT_EQ(s->ls_ha, 4);
        EXPECT_EQ(s->T_m_ha, 400);
        EXPECT_EQ(s->T_li_ha, 400);
        EXPECT_EQ(s->T_ls_ha, 400);
    }
    // Equal clusters whose sub-plots differ: variance within, none between; the variance of the
    // mean (f² QM_e / (m n)) is 0, and so again the limits are the mean.
    r.vol = r.g = totals({{1, 3}, {3, 1}});
    computeStatistics(r, c);
    EXPECT_GT(r.vol.s2_ha, 0);
    EXPECT_NEAR(r.vol.vx_ha, 0, 1e-12);
}

// The correlation of basal area is computed in the volume step: without volume variance the
// basal-area branch works with a correlation of 0.
TEST(ComputeStatistics, BasalAreaTakesItsCorrelationFromTheVolumeStep) {
    const RunConstants c = runConstants(2, fielddata::processingVariables(design("2", "0,5")));
    StatisticsRecord r;
    r.vol = totals({{2, 2}, {2, 2}});
    r.g = totals({{1, 3}, {2, 0}});
    computeStatistics(r, c);
    EXPECT_EQ(r.vol.s2_ha, 0);
    EXPECT_GT(r.g.s2_ha, 0);
    EXPECT_EQ(r.g.r, 0);
    EXPECT_DOUBLE_EQ(r.g.vx_ha, r.g.s2_ha / 4);

    r.vol = totals({{1, 3}, {2, 0}});
    computeStatistics(r, c);
    EXPECT_DOUBLE_EQ(r.g.r, r.g.s2_e / r.g.s2_t);
    EXPECT_DOUBLE_EQ(r.g.vx_ha, r.g.s2_ha / 4 * (1 + r.g.r));
}

TEST(StatisticsFieldNames, FollowTheMembers) {
    const QStringList names = statisticsFieldNames("Vol");
    ASSERT_EQ(names.size(), statisticsFieldCount);
    EXPECT_EQ(names.first(), "T_Vol");
    EXPECT_EQ(names[14], "s2_Vol_ha");
    EXPECT_EQ(names.last(), "T_m_Vol_ha");
    EXPECT_EQ(statisticsFieldNames("G")[2], "TT_G_2");
    MeasureStatistics s;
    s.s2_ha = 6;
    s.T_m_ha = 300;
    EXPECT_EQ(statisticsValues(s)[14], 6);
    EXPECT_EQ(statisticsValues(s)[25], 300);
}

// 5 sub-plots of 0,1 ha on 20 ha: N = 40 clusters fit, 10 measured, f = 25 %. The correction
// multiplies the variance of the mean by 1 − f, every other statistic stays; without it nothing
// changes.
TEST(ComputeStatistics, FinitePopulationCorrectsTheVarianceOfTheMean) {
    std::vector<std::vector<double>> units;
    for (int i = 0; i < 10; ++i)
        units.push_back({double(i % 4), double(i % 3) + 1, 2, double(i % 5), 1.5});
    const RunConstants plain =
        runConstants(10, fielddata::processingVariables(design("5", "0,1", "20")));
    const RunConstants finite =
        runConstants(10, fielddata::processingVariables(design("5", "0,1", "20")), true);
    EXPECT_DOUBLE_EQ(plain.populationUnits, 40);
    EXPECT_DOUBLE_EQ(plain.samplingFraction, 0.25);
    EXPECT_FALSE(plain.finitePopulation);
    EXPECT_TRUE(finite.finitePopulation);
    EXPECT_DOUBLE_EQ(finiteCorrectionFactor(plain), std::sqrt(0.75));
    StatisticsRecord a, b;
    a.vol = a.g = b.vol = b.g = totals(units);
    computeStatistics(a, plain);
    computeStatistics(b, finite);
    EXPECT_EQ(a.vol.s2_ha, b.vol.s2_ha);
    EXPECT_EQ(a.vol.r, b.vol.r);
    EXPECT_DOUBLE_EQ(b.vol.vx_ha, a.vol.vx_ha * 0.75);
    EXPECT_DOUBLE_EQ(b.vol.le, a.vol.le * std::sqrt(0.75));
    EXPECT_DOUBLE_EQ(b.vol.li_ha, b.vol.x_ha - finite.t * std::sqrt(a.vol.vx_ha * 0.75));
    // More clusters measured than fit in the area: the correction is refused.
    EXPECT_THROW(runConstants(41, fielddata::processingVariables(design("5", "0,1", "20")), true),
                 store::Error);
    EXPECT_NO_THROW(runConstants(41, fielddata::processingVariables(design("5", "0,1", "20"))));
}

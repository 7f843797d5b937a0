// The biomass through the strata: a small design worked by hand (each stratum's interval with t
// at n_h − 1 from R's qt), the stratified estimate equal to the volume's when the units hold the
// same values (one estimator for every variable), and nothing when the run is not stratified.

#include "stats/carbon_strata.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Stratum A (60 ha): units 0, 2, 4; stratum B (40 ha): units 1, 3. Primary units of 0,5 ha.
stats::StratifiedInput design(const std::vector<double>& perHectare) {
    stats::StratifiedInput in;
    in.strata = {{"", "A", 60}, {"", "B", 40}};
    in.sampleNumbers = {"0001", "0002", "0003", "0004", "0005"};
    in.unitStrata = {"A", "B", "A", "B", "A"};
    for (double v : perHectare) in.units.push_back({v, 0, 0});
    in.clusterArea = 0.5;
    in.populationArea = 100;
    return in;
}

void expectClose(double got, double want, const char* what) {
    EXPECT_NEAR(got, want, 1e-12 * std::max(1.0, std::fabs(want))) << what;
}

TEST(CarbonStrata, EachStratumAndTheStratifiedEstimateByHand) {
    // Biomass per unit, Mg: over 0,5 ha, 20, 40, 28, 60, 24 Mg/ha (A: mean 24, s² 16; B: mean
    // 50, s² 200).
    const std::vector<double> unitAgb{10, 20, 14, 30, 12};
    const stats::StratifiedResult strata = stats::stratify(design({20, 40, 28, 60, 24}));
    ASSERT_TRUE(strata.stratified);
    const stats::CarbonStrata c = stats::stratifyCarbon(strata, unitAgb);
    ASSERT_TRUE(c.stratified);
    ASSERT_EQ(c.strata.size(), 2u);

    const double tA = 4.302652729749462, tB = 12.706204736174694;  // R: qt(0.975, 2), qt(…, 1)
    const stats::StratifiedRecord& a = c.strata[0].agb;
    EXPECT_EQ(c.strata[0].name, QStringLiteral("A"));
    EXPECT_EQ(c.strata[0].n, 3);
    expectClose(a.mean, 24, "média A");
    expectClose(a.se, std::sqrt(16.0 / 3), "EP A");
    expectClose(a.df, 2, "GL A");
    expectClose(a.t, tA, "t A");
    expectClose(a.lower, 24 - tA * std::sqrt(16.0 / 3), "LI A");
    expectClose(a.errorPercent, tA * std::sqrt(16.0 / 3) / 24 * 100, "erro A");
    expectClose(a.total, 24 * 60, "total A");
    expectClose(a.upperTotal, (24 + tA * std::sqrt(16.0 / 3)) * 60, "LS total A");
    const stats::StratifiedRecord& b = c.strata[1].agb;
    expectClose(b.mean, 50, "média B");
    expectClose(b.se, 10, "EP B");
    expectClose(b.t, tB, "t B");
    expectClose(b.total, 50 * 40, "total B");

    // Stratified: 0,6 · 24 + 0,4 · 50; variance 0,36 · 16/3 + 0,16 · 100.
    const stats::StratifiedRecord& s = c.population.agb;
    EXPECT_EQ(c.population.name, QStringLiteral("*"));
    EXPECT_EQ(c.population.n, 5);
    expectClose(s.mean, 34.4, "média estratificada");
    const double v = 0.36 * 16 / 3 + 0.16 * 100;
    expectClose(s.se, std::sqrt(v), "EP estratificado");
    const double termA = 0.36 * 16 / 3, termB = 0.16 * 100;
    expectClose(s.df, v * v / (termA * termA / 2 + termB * termB / 1), "Satterthwaite");
    expectClose(s.total, 34.4 * 100, "total estratificado");

    // The volume of the same units goes through the same estimator.
    const stats::StratifiedRecord& vol = strata.estimates[0];
    EXPECT_EQ(s.mean, vol.mean);
    EXPECT_EQ(s.se, vol.se);
    EXPECT_EQ(s.df, vol.df);
    EXPECT_EQ(s.lowerTotal, vol.lowerTotal);
}

TEST(CarbonStrata, NothingWhenTheRunIsNotStratified) {
    stats::StratifiedInput in = design({20, 40, 28, 60, 24});
    in.unitStrata[1] = "";  // a header without a stratum refuses the stratification
    const stats::StratifiedResult strata = stats::stratify(in);
    ASSERT_FALSE(strata.stratified);
    const stats::CarbonStrata c = stats::stratifyCarbon(strata, {10, 20, 14, 30, 12});
    EXPECT_FALSE(c.stratified);
    EXPECT_TRUE(c.strata.empty());
    EXPECT_TRUE(stats::carbonStrataSummary(c, 0.47, QLocale::c()).isEmpty());
}

}  // namespace

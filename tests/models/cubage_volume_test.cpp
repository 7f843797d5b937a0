// The volumes of cubed trees (Smalian, Huber, Newton up to the commercial height) on solids
// whose volume is known in closed form, and Schumacher–Hall fitted by range of DAP.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "models/tree_volume.h"
#include "models/volume_equation.h"
#include "store/error.h"

namespace {

// A cone of base diameter 40 cm and height 8 m, measured every metre from 0 to `top`.
fielddata::CubedTree cone(double commercialHeight, double top) {
    fielddata::CubedTree t{QStringLiteral("C1"), 40, commercialHeight, {}};
    for (double h = 0; h <= top + 1e-9; h += 1) t.sections.push_back({0, h, 40 * (1 - h / 8)});
    return t;
}

// ∫ g(h) dh of the cone from 0 to H.
double coneVolume(double H) {
    const double g0 = std::numbers::pi * 0.4 * 0.4 / 4;
    return g0 * 8.0 / 3.0 * (1 - std::pow(1 - H / 8, 3));
}

TEST(CubedTreeVolume, NewtonIsExactOnAConeAndSmalianAndHuberBracketIt) {
    const models::TreeVolume v = models::cubeTree(cone(4, 4));
    ASSERT_TRUE(v.newton && v.huber);
    EXPECT_NEAR(*v.newton, coneVolume(4), 1e-14);
    EXPECT_GT(v.smalian, coneVolume(4));  // the area is convex in the height
    EXPECT_LT(*v.huber, coneVolume(4));
    // Smalian's pieces, one per section below the top, sum to the tree's volume.
    double sum = 0;
    for (double p : v.sectionSmalian) sum += p;
    EXPECT_DOUBLE_EQ(sum, v.smalian);
    EXPECT_EQ(v.sectionSmalian.back(), 0);
}

TEST(CubedTreeVolume, StopsAtTheCommercialHeightInterpolatingTheDiameterThere) {
    // Measured up to 6 m, commercial height 4,5 m: the diameter at 4,5 m is interpolated
    // between 4 and 5 m (exact on a cone), and the sections at 5 and 6 m add nothing.
    const models::TreeVolume v = models::cubeTree(cone(4.5, 6));
    const double g4 = models::sectionArea(20), g45 = models::sectionArea(40 * (1 - 4.5 / 8));
    EXPECT_NEAR(v.sectionSmalian[4], (g4 + g45) / 2 * 0.5, 1e-15);
    EXPECT_EQ(v.sectionSmalian[5], 0);
    EXPECT_EQ(v.sectionSmalian[6], 0);
    // 0 … 4 and 4,5: six points, an even number, so no logs with a middle section.
    EXPECT_FALSE(v.huber);
    EXPECT_FALSE(v.newton);
    const double smalian = models::cubeTree(cone(4, 4)).smalian + (g4 + g45) / 2 * 0.5;
    EXPECT_NEAR(v.smalian, smalian, 1e-15);
}

TEST(CubedTreeVolume, NoHuberWhereTheMiddleSectionsAreNotInTheMiddle) {
    fielddata::CubedTree t = cone(4, 4);
    t.sections[1].height = 1.2;
    EXPECT_FALSE(models::cubeTree(t).huber);
}

std::vector<models::VolumeObservation> schumacherTrees(int below, int above, double noise) {
    std::vector<models::VolumeObservation> trees;
    for (int i = 0; i < below + above; ++i) {
        const double dap = i < below ? 20 + 2.0 * i : 50 + 3.0 * (i - below);
        const double h = 8 + (i * 7 % 11);
        const double e = noise * ((i % 3) - 1.0);
        trees.push_back({dap, h, 5e-5 * std::pow(dap, 2.1) * std::pow(h, 0.85) * std::exp(e)});
    }
    return trees;
}

TEST(VolumeEquation, RecoversExactCoefficientsWithMeyerOne) {
    const auto fits = models::fitVolumeEquations(schumacherTrees(10, 10, 0));
    ASSERT_EQ(fits.size(), 2u);
    for (const models::VolumeFit& f : fits) {
        ASSERT_TRUE(f.ok) << f.problem.toStdString();
        EXPECT_NEAR(f.b0, std::log(5e-5), 1e-9);
        EXPECT_NEAR(f.b1, 2.1, 1e-10);
        EXPECT_NEAR(f.b2, 0.85, 1e-10);
        EXPECT_NEAR(f.meyer, 1, 1e-15);
        EXPECT_EQ(f.n, 10);
    }
    const fielddata::VolumeCoefficients c = models::coefficientsOf(fits);
    EXPECT_NEAR(c.b10, 5e-5, 1e-14);
    EXPECT_NEAR(c.b21, 2.1, 1e-10);
    EXPECT_NEAR(c.fc2, 1, 1e-15);
}

TEST(VolumeEquation, OneFitForBothBranchesWhenARangeHasTooFewTrees) {
    const auto trees = schumacherTrees(12, 9, 0.05);
    const auto fits = models::fitVolumeEquations(trees);
    ASSERT_EQ(fits.size(), 1u);
    EXPECT_EQ(fits[0].range, models::rangeAll);
    EXPECT_EQ(fits[0].n, 21);
    EXPECT_GT(fits[0].meyer, 1);
    const fielddata::VolumeCoefficients c = models::coefficientsOf(fits);
    EXPECT_EQ(c.b10, c.b20);
    EXPECT_EQ(c.fc1, c.fc2);
    EXPECT_EQ(c.fc1, fits[0].meyer);
    // The estimate carries Meyer's factor: it is the mean, not the median, of V.
    const models::VolumeObservation& t = trees[0];
    EXPECT_DOUBLE_EQ(models::estimatedVolume(fits[0], t.dap, t.height),
                     fits[0].meyer * c.b10 * std::pow(t.dap, c.b11) * std::pow(t.height, c.b12));
}

TEST(VolumeEquation, AFailedFitGivesNoCoefficients) {
    auto trees = schumacherTrees(3, 0, 0);
    EXPECT_FALSE(models::fitVolumeEquations(trees)[0].ok);  // 3 trees for 3 coefficients
    trees = schumacherTrees(6, 0, 0);
    trees[2].volume = 0;
    const auto fits = models::fitVolumeEquations(trees);
    EXPECT_FALSE(fits[0].ok);
    EXPECT_THROW(models::coefficientsOf(fits), store::Error);
}

}  // namespace

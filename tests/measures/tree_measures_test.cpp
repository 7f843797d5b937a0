#include "measures/tree_measures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using fielddata::DapClasses;
using fielddata::VolumeCoefficients;
using measures::startupPi;

// Bounds 0, 15, 25, …, 115, 200: class k from the k-th to the (k+1)-th value, all enabled.
DapClasses standardClasses() {
    // Thirteen edges make twelve classes because neighbours share one: index 2 gets 25 and 35 and
    // is class 3. Indices count from 0 but class numbers from 1, as 0 means no class.
    const double edges[13] = {0, 15, 25, 35, 45, 55, 65, 75, 85, 95, 105, 115, 200};
    DapClasses d;
    for (int k = 0; k < 12; ++k) {
        d.lower[k] = edges[k];
        d.upper[k] = edges[k + 1];
        d.enabled[k] = true;
    }
    return d;
}

// With the first set the volume is fc1 × height^b12 × (b10 × dap^b11); the second set works alike
// for thicker trees. The exponents are equal in both, so only the factors show which set was used.
VolumeCoefficients workedCoefficients() {
    VolumeCoefficients c;
    c.b10 = 0.0001, c.b11 = 2, c.b12 = 1, c.fc1 = 0.7;
    c.b20 = 0.0002, c.b21 = 2, c.b22 = 1, c.fc2 = 0.5;
    return c;
}

TEST(TreeMeasures, PiIsTheTwelveDigitValue) {
    EXPECT_EQ(startupPi, 3.14159265359);
    // The twelve-digit constant lies about 2e-13 above M_PI, enough to change the last bits of a
    // result.
    EXPECT_NE(startupPi, M_PI);
}

TEST(TreeMeasures, WorkedTreeOfTheFirstBranch) {
    // 100 / π gives 31.83, below 45, so the first set applies: 0.7 × 10 × (0.0001 × 1013.21) =
    // 0.70925. The basal area is 1013.21 × π / 40000 = 0.07958, and 31.83 falls in class 3, from
    // 25 to 35.
    const double dap = measures::diameter(100.0f, startupPi);
    EXPECT_NEAR(dap, 31.8309886183, 1e-9);
    EXPECT_EQ(dap, 100.0 / 3.14159265359);
    EXPECT_EQ(measures::basalArea(dap, startupPi), 0.0795774683f);
    EXPECT_EQ(measures::volume(dap, 10.0f, workedCoefficients()), 0.709248304f);
    const auto m =
        measures::measureTree(100.0f, 10.0f, workedCoefficients(), standardClasses(), startupPi);
    EXPECT_TRUE(m.computed);
    EXPECT_EQ(m.basalArea, 0.0795774683f);
    EXPECT_EQ(m.volume, 0.709248304f);
    EXPECT_EQ(m.dapClass, 3);
}

// Without a height the tree still has its diameter: basal area and class, volume 0.
TEST(TreeMeasures, TreeWithoutHeightHasBasalAreaAndClass) {
    for (const float height : {0.0f, -3.0f}) {
        const auto m = measures::measureTree(100.0f, height, workedCoefficients(),
                                             standardClasses(), startupPi);
        EXPECT_TRUE(m.computed);
        EXPECT_TRUE(m.withoutHeight);
        EXPECT_EQ(m.basalArea, 0.0795774683f);
        EXPECT_EQ(m.volume, 0.0f);
        EXPECT_EQ(m.dapClass, 3);
    }
    EXPECT_FALSE(
        measures::measureTree(100.0f, 10.0f, workedCoefficients(), standardClasses(), startupPi)
            .withoutHeight);
}

TEST(TreeMeasures, WorkedTreeOfTheSecondBranch) {
    // 150 / π gives 47.746, past 45, so the second set applies: 0.5 × 10 × (0.0002 × 2279.73) =
    // 2.27973. The first set would give about 1.596.
    const double dap = measures::diameter(150.0f, startupPi);
    EXPECT_NEAR(dap, 47.746, 1e-3);
    EXPECT_EQ(measures::volume(dap, 10.0f, workedCoefficients()), 2.27972674f);
}

TEST(TreeMeasures, EvaluationOrderIsKept) {
    // Odd coefficients make another order of the products differ in the last bits.
    VolumeCoefficients c;
    c.b10 = 0.00012345678, c.b11 = 2.12345678, c.b12 = 0.87654321, c.fc1 = 0.71234567;
    const float cap = 73.3f, h = 17.9f;
    // The inputs are widened before any arithmetic and the result is narrowed once, at the end.
    // Narrowing earlier or regrouping the factors may round differently and break the exact
    // comparisons below.
    const double dap = double(cap) / startupPi;
    const double h2 = double(h);
    EXPECT_EQ(measures::volume(dap, h, c),
              static_cast<float>(c.fc1 * (std::pow(h2, c.b12) * (c.b10 * std::pow(dap, c.b11)))));
    EXPECT_EQ(measures::basalArea(dap, startupPi),
              static_cast<float>((dap * dap) * startupPi / 40000.0));
}

struct BranchCase {
    const char* name;
    double dap;
    bool second;
};

// googletest finds this overload through the namespace of its argument, so it has to stay beside
// the type. Without it a failing case would be shown as raw bytes.
void PrintTo(const BranchCase& c, std::ostream* os) {
    *os << c.name;
}

class VolumeBranch : public ::testing::TestWithParam<BranchCase> {};

TEST_P(VolumeBranch, SwitchesAtFortyFive) {
    // With H = 1 and b1 = 0 the volume is FC × b0: 0.7 × 1 or 0.5 × 3.
    VolumeCoefficients c;
    // A zero exponent turns the power of the diameter into 1, so the diameter matters only for
    // choosing the set. 45 itself already takes the second one.
    c.b10 = 1, c.b11 = 0, c.b12 = 1, c.fc1 = 0.7;
    c.b20 = 3, c.b21 = 0, c.b22 = 1, c.fc2 = 0.5;
    EXPECT_EQ(measures::volume(GetParam().dap, 1.0f, c), GetParam().second ? 1.5f : 0.7f);
}

INSTANTIATE_TEST_SUITE_P(Dap, VolumeBranch,
                         ::testing::Values(BranchCase{"Exactly45", 45.0, true},
                                           BranchCase{"JustBelow", 44.999, false},
                                           BranchCase{"Above", 47.746, true},
                                           BranchCase{"Small", 10.0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// `expected` is the class number, or 0 for none. `setup` edits a fresh standard table, and null
// leaves it unchanged.
struct ClassCase {
    const char* name;
    double dap;
    int expected;
    void (*setup)(DapClasses&);
};

void PrintTo(const ClassCase& c, std::ostream* os) {
    *os << c.name;
}

class DapClassRule : public ::testing::TestWithParam<ClassCase> {};

TEST_P(DapClassRule, GivesTheClass) {
    DapClasses d = standardClasses();
    if (GetParam().setup) GetParam().setup(d);
    EXPECT_EQ(measures::dapClass(GetParam().dap, d), GetParam().expected);
}

// Intervals are half-open: 15 belongs to class 2, 14.999 to class 1, and 200 to none. Where
// several enabled classes hold a diameter the highest number wins, and a disabled class leaves its
// range empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, DapClassRule,
    ::testing::Values(
        ClassCase{"LowerBoundInclusive", 15.0, 2, nullptr},
        ClassCase{"UpperBoundExclusive", 14.999, 1, nullptr},
        ClassCase{"AtTheLastUpperBound", 200.0, 0, nullptr},
        ClassCase{"AboveTheLast", 250.0, 0, nullptr}, ClassCase{"LastClass", 199.99, 12, nullptr},
        ClassCase{"Zero", 0.0, 1, nullptr}, ClassCase{"Negative", -1.0, 0, nullptr},
        // Class 1 from 15 to 25: the extension reaches down to 14.9.
        ClassCase{"ExtensionTakesIt", 14.95, 1,
                  [](DapClasses& d) {
                      d.lower[0] = 15, d.upper[0] = 25;
                      // Class 2 also spans 15 to 25, so it is switched off to leave class 1 alone
                      // there.
                      d.enabled[1] = false;
                  }},
        ClassCase{"ExtensionAtItsLimit", 14.9, 1,
                  [](DapClasses& d) { d.lower[0] = 15, d.upper[0] = 25; }},
        ClassCase{"BelowTheExtension", 14.85, 0,
                  [](DapClasses& d) { d.lower[0] = 15, d.upper[0] = 25; }},
        ClassCase{"BelowTheExtensionAnotherClass", 14.85, 5,
                  [](DapClasses& d) {
                      d.lower[0] = 15, d.upper[0] = 25;
                      // 14.85 is below the extension's limit of 14.9, but class 5 now runs from 10
                      // to 14.9 and takes it.
                      d.lower[4] = 10, d.upper[4] = 14.9;
                  }},
        // The extension stops at class 1's upper bound.
        ClassCase{"ExtensionNotAboveUpper", 14.95, 0,
                  [](DapClasses& d) {
                      // An interval from 16 to 14.92 holds nothing by itself, so only the
                      // extension could give class 1, and 14.95 is already past 14.92.
                      d.lower[0] = 16, d.upper[0] = 14.92;
                      d.enabled[1] = false;
                  }},
        ClassCase{"ClassOneDisabledNoExtension", 14.95, 0,
                  [](DapClasses& d) { d.enabled[0] = false; }},
        ClassCase{"ClassOneDisabledInsideIt", 10.0, 0, [](DapClasses& d) { d.enabled[0] = false; }},
        ClassCase{"DisabledClassLeavesAGap", 30.0, 0, [](DapClasses& d) { d.enabled[2] = false; }},
        ClassCase{"OverlapHighestWins", 30.0, 9,
                  [](DapClasses& d) { d.lower[8] = 20, d.upper[8] = 40; }},
        ClassCase{"OverlapLowerLoses", 20.0, 9,
                  [](DapClasses& d) { d.lower[8] = 0, d.upper[8] = 40; }},
        ClassCase{"OverlapDisabledHigherIgnored", 30.0, 3,
                  [](DapClasses& d) {
                      d.lower[8] = 20, d.upper[8] = 40;
                      // 30 lies in class 3 and in the widened class 9, which would win if it were
                      // enabled.
                      d.enabled[8] = false;
                  }},
        ClassCase{"ExtensionOverwrittenByHigher", 14.95, 2,
                  [](DapClasses& d) {
                      d.lower[0] = 15, d.upper[0] = 25;
                      // 14.95 is in both the extension of class 1 and class 2, now 14 to 16; the
                      // extension gets no precedence.
                      d.lower[1] = 14, d.upper[1] = 16;
                  }},
        ClassCase{"EmptyInterval", 20.0, 0,
                  [](DapClasses& d) { d.lower[1] = 25, d.upper[1] = 15; }}),
    [](const auto& info) { return std::string(info.param.name); });

// There are three outcomes: computed, skipped because an input is zero or negative (both flags
// false), and failed.
struct TreeCase {
    const char* name;
    float cap, height;
    bool computed;
    void (*setup)(VolumeCoefficients&);
    bool failed = false;  // a result that is no finite single: the caller must stop
};

void PrintTo(const TreeCase& c, std::ostream* os) {
    *os << c.name;
}

class MeasureTree : public ::testing::TestWithParam<TreeCase> {};

TEST_P(MeasureTree, ComputesLeavesZeroOrFails) {
    VolumeCoefficients c = workedCoefficients();
    if (GetParam().setup) GetParam().setup(c);
    const auto m =
        measures::measureTree(GetParam().cap, GetParam().height, c, standardClasses(), startupPi);
    EXPECT_EQ(m.computed, GetParam().computed);
    EXPECT_EQ(m.failed, GetParam().failed);
    // This holds for failed cases too: the caller gets zeros and the flag, not an infinity or NaN.
    EXPECT_TRUE(std::isfinite(m.volume));
    EXPECT_TRUE(std::isfinite(m.basalArea));
    if (!GetParam().computed) {
        EXPECT_EQ(m.volume, 0.0f);
        EXPECT_EQ(m.basalArea, 0.0f);
        EXPECT_EQ(m.dapClass, 0);
    }
}

constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Trees, MeasureTree,
    ::testing::Values(
        TreeCase{"Ordinary", 100, 10, true, nullptr}, TreeCase{"CapZero", 0, 10, false, nullptr},
        TreeCase{"HeightZero", 100, 0, true, nullptr},
        TreeCase{"CapNegative", -100, 10, false, nullptr},
        TreeCase{"HeightNegative", 100, -10, true, nullptr},
        TreeCase{"CapNegativeInfinity", -inf, 10, false, nullptr},
        TreeCase{"VolumeOverflows", 100, 10, false, [](VolumeCoefficients& c) { c.b11 = 1e6; },
                 true},
        TreeCase{"VolumeBeyondSingle", 100, 10, false, [](VolumeCoefficients& c) { c.b10 = 1e40; },
                 true},
        TreeCase{"BasalAreaBeyondSingle", 1e30f, 10, false, nullptr, true},
        TreeCase{"CapInfinite", inf, 10, false, nullptr, true},
        TreeCase{"CapNotANumber", nan, 10, false, nullptr, true},
        TreeCase{"HeightNotANumber", 100, nan, false, nullptr, true},
        TreeCase{"HeightInfinite", 100, inf, false, nullptr, true},
        TreeCase{"CoefficientNotANumber", 100, 10, false,
                 [](VolumeCoefficients& c) { c.fc1 = std::numeric_limits<double>::quiet_NaN(); },
                 true},
        TreeCase{"NegativeVolumeIsStored", 100, 10, true,
                 [](VolumeCoefficients& c) { c.b10 = -0.0001; }},
        TreeCase{"FractionalPowers", 63.7f, 12.3f, true,
                 [](VolumeCoefficients& c) { c.b11 = 1.87, c.b12 = 0.93; }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

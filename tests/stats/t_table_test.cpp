// The t table as stored, its three odd entries, and the limit of its positions.

#include "stats/t_table.h"

#include <gtest/gtest.h>

namespace {

struct TCase {
    long long degreesOfFreedom;
    float value;
};

// GoogleTest finds this overload by argument lookup and prints a failing case as, for example, "df
// 131".
void PrintTo(const TCase& c, std::ostream* os) {
    *os << "df " << c.degreesOfFreedom;
}

// Zero and negative degrees of freedom expect the 0 of position 0. From 130 upward the position
// stays at 130, so 131 and 100000 both expect 1.9784.
const TCase tCases[] = {
    {0, 0.0f},      {-3, 0.0f},     {1, 12.7062f},  {2, 4.3027f},   {4, 2.7765f},
    {10, 2.2281f},  {15, 2.1315f},  {35, 2.0301f},  {60, 2.0003f},  {95, 1.9852f},
    {120, 1.9799f}, {129, 1.9785f}, {130, 1.9784f}, {131, 1.9784f}, {100000, 1.9784f},
};

class StudentT : public testing::TestWithParam<TCase> {};

}  // namespace

TEST_P(StudentT, ReadsTheStoredValueAtTheLimitedPosition) {
    // The expected float is widened to double and compared exactly, so 12.7062f must match as
    // stored in single precision.
    EXPECT_EQ(stats::studentT(GetParam().degreesOfFreedom), double(GetParam().value));
}

INSTANTIATE_TEST_SUITE_P(Positions, StudentT, testing::ValuesIn(tCases));

TEST(StudentTTable, HoldsOneHundredAndThirtyOnePositionsFallingToTheLimit) {
    const auto& table = stats::studentTTable();
    ASSERT_EQ(table.size(), 131u);
    EXPECT_EQ(table[0], 0.0f);
    // Starts at 2 because position 0 holds 0, below the value at position 1. Equal neighbours
    // pass.
    for (int k = 2; k <= 130; ++k) EXPECT_LE(table[k], table[k - 1]) << k;
}

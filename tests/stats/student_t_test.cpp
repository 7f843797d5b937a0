#include "stats/student_t.h"

#include <gtest/gtest.h>

namespace {

// Reference values: R's qt(0.975, df), printed with 15 significant digits.
TEST(StudentT, TheExactQuantileAtWholeAndFractionalDegrees) {
    struct Case {
        double degrees, t;
    };
    const Case cases[] = {
        {1, 12.7062047361747}, {2, 4.30265272974946}, {7, 2.36462425159278},
        {35, 2.03010792825034}, {130, 1.97838040544701}, {149, 1.97601317768919},
        {12.5, 2.16918594271254}, {1e6, 1.95996635681411},
    };
    for (const Case& c : cases) EXPECT_NEAR(stats::studentT95(c.degrees), c.t, 1e-11) << c.degrees;
    EXPECT_EQ(stats::studentT95(0), 0);
}

}  // namespace

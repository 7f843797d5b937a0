// The class and quality totals of a calc record: where the running total is rounded, and the
// records the totals drop.

#include "measures/class_totals.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace measures;

namespace {

struct TotalsCase {
    const char* name;
    std::vector<std::pair<int, double>> fields;  // cell, value
    float expected;
};

void PrintTo(const TotalsCase& c, std::ostream* os) {
    *os << c.name;
}

class ClassQualityTotal : public testing::TestWithParam<TotalsCase> {};

}  // namespace

TEST_P(ClassQualityTotal, RoundsTheRunningTotalAfterEachClass) {
    std::array<double, cellCount> fields{};
    for (const auto& [cell, value] : GetParam().fields) fields[cell] = value;
    EXPECT_EQ(classQualityTotal(fields), GetParam().expected);
}

namespace {

const double eps = std::ldexp(1.0, -24);  // half the single-precision step at 1

const TotalsCase totalsCases[] = {
    {"OneField", {{cellIndex(3, 2), 0.75}}, 0.75f},
    {"Empty", {}, 0.0f},
    // Within a class the four fields are added in double precision: 1 + ε + ε reaches the next
    // single-precision number, where rounding after each field would stay at 1.
    {"QualitiesAddedWide",
     {{cellIndex(1, 1), 1.0}, {cellIndex(1, 2), eps}, {cellIndex(1, 3), eps}},
     float(1.0 + 2 * eps)},
    // Across classes the total is rounded each time: three classes adding ε/2… each stay at 1,
    // where a total in double precision throughout would round up.
    {"ClassesRoundedEachTime",
     {{cellIndex(1, 1), 1.0},
      {cellIndex(2, 1), 0.75 * eps},
      {cellIndex(3, 1), 0.75 * eps},
      {cellIndex(4, 1), 0.75 * eps}},
     1.0f},
    {"LastClassLastQuality", {{cellIndex(12, 4), 2.5}, {cellIndex(1, 1), 0.5}}, 3.0f},
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Cases, ClassQualityTotal, testing::ValuesIn(totalsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A record of trees without height has no volume but their number and basal area: it stays.
// Only a record of nothing at all is dropped.
TEST(RecordTotals, OnlyARecordOfNoTreeBasalAreaOrVolumeIsDropped) {
    ClassQualitySums sums;
    EXPECT_FALSE(keptAfterTotals(recordTotals(sums), sums));
    sums.value[int(Measure::BasalArea)][cellIndex(3, 1)] = 0.01;
    sums.value[int(Measure::Frequency)][cellIndex(3, 1)] = 1;
    const RecordTotals t = recordTotals(sums);
    EXPECT_EQ(t.tv, 0.0f);
    EXPECT_EQ(t.tg, 0.01f);
    EXPECT_TRUE(keptAfterTotals(t, sums));
    ClassQualitySums countOnly;
    countOnly.value[int(Measure::Frequency)][cellIndex(1, 2)] = 1;
    EXPECT_TRUE(keptAfterTotals(recordTotals(countOnly), countOnly));
    sums.value[int(Measure::Volume)][cellIndex(3, 1)] = 0.75;
    EXPECT_TRUE(keptAfterTotals(recordTotals(sums), sums));
}

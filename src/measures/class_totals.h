#pragma once

// The class and quality totals of a calc.mdb "0" record: its total volume tv and total basal
// area tg, each the sum of its 48 class/quality fields. The running total is rounded to single
// precision after each DAP class (its four qualities added in order in double precision), not
// after each field: totals formed in wider precision throughout can differ in the last digit.
// A record is dropped only when its volume, basal area and count are all zero: a record of
// trees without height (volume 0) still holds their number and basal area.

#include "measures/accumulation.h"

namespace measures {

// The total of the 48 fields of one measure, in the order vc1q1 … vc1q4, vc2q1 … vc12q4.
float classQualityTotal(const std::array<double, cellCount>& fields);

struct RecordTotals {
    float tv = 0;  // total volume
    float tg = 0;  // total basal area
};
RecordTotals recordTotals(const ClassQualitySums& sums);

// Whether the record stays in calc.mdb "0" after the totals.
bool keptAfterTotals(const RecordTotals& totals, const ClassQualitySums& sums);

}  // namespace measures

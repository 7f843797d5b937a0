#include "measures/class_totals.h"

namespace measures {

float classQualityTotal(const std::array<double, cellCount>& fields) {
    float total = 0;
    for (int dapClass = 0; dapClass < dapClassCount; ++dapClass) {
        const double* q = &fields[dapClass * qualityCount];
        // The first class starts the total; each later class is added to it.
        double sum = dapClass == 0 ? q[0] : double(total) + q[0];
        for (int i = 1; i < qualityCount; ++i) sum += q[i];
        total = static_cast<float>(sum);
    }
    return total;
}

RecordTotals recordTotals(const ClassQualitySums& sums) {
    return {classQualityTotal(sums.value[int(Measure::Volume)]),
            classQualityTotal(sums.value[int(Measure::BasalArea)])};
}

bool keptAfterTotals(const RecordTotals& totals, const ClassQualitySums& sums) {
    if (totals.tv != 0 || totals.tg != 0) return true;
    for (const double count : sums.value[int(Measure::Frequency)])
        if (count != 0) return true;
    return false;
}

}  // namespace measures

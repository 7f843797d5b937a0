/*
 * Averages per-hectare class values over a population, group by group, by adding up the entries
 * and then dividing by the number of primary units.
 */
#include "stats/class_means.h"

#include <QHash>

namespace stats {

std::vector<ClassMeans> classMeans(const std::vector<UnitClassValues>& units, long long unitCount) {
    std::vector<ClassMeans> out;
    if (unitCount <= 0) return out;
    QHash<QString, size_t> position;
    for (const UnitClassValues& u : units) {
        // The hash keeps positions in `out`, not pointers, because `out` may reallocate as groups
        // are added.
        auto it = position.find(u.group);
        if (it == position.end()) {
            it = position.insert(u.group, out.size());
            out.push_back({u.group, {}});
        }
        ClassValues& sum = out[*it].mean;
        for (int k = 0; k < dapClassCount; ++k) {
            sum.trees[k] += u.perHectare.trees[k];
            sum.basalArea[k] += u.perHectare.basalArea[k];
            sum.volume[k] += u.perHectare.volume[k];
        }
    }
    // Divides by all primary units, not by the entries found: 30 trees/ha in one of 3 units gives
    // 10.
    const double n = double(unitCount);
    for (ClassMeans& c : out)
        for (int k = 0; k < dapClassCount; ++k) {
            c.mean.trees[k] /= n;
            c.mean.basalArea[k] /= n;
            c.mean.volume[k] /= n;
        }
    return out;
}

double overClasses(const std::array<double, dapClassCount>& values) {
    double sum = 0;
    for (double v : values) sum += v;
    return sum;
}

}  // namespace stats

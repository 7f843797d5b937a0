#include "stats/class_means.h"

#include <QHash>

namespace stats {

void ClassMeansSum::add(const QString& group, const ClassValues& perHectare) {
    auto it = position_.find(group);
    if (it == position_.end()) {
        it = position_.insert(group, sums_.size());
        sums_.push_back({group, {}});
    }
    ClassValues& sum = sums_[*it].mean;
    for (int k = 0; k < dapClassCount; ++k) {
        sum.trees[k] += perHectare.trees[k];
        sum.basalArea[k] += perHectare.basalArea[k];
        sum.volume[k] += perHectare.volume[k];
    }
}

std::vector<ClassMeans> ClassMeansSum::means(long long unitCount) const {
    if (unitCount <= 0) return {};
    std::vector<ClassMeans> out = sums_;
    const double n = double(unitCount);
    for (ClassMeans& c : out)
        for (int k = 0; k < dapClassCount; ++k) {
            c.mean.trees[k] /= n;
            c.mean.basalArea[k] /= n;
            c.mean.volume[k] /= n;
        }
    return out;
}

std::vector<ClassMeans> classMeans(const std::vector<UnitClassValues>& units, long long unitCount) {
    ClassMeansSum sum;
    for (const UnitClassValues& u : units) sum.add(u.group, u.perHectare);
    return sum.means(unitCount);
}

double overClasses(const std::array<double, dapClassCount>& values) {
    double sum = 0;
    for (double v : values) sum += v;
    return sum;
}

}  // namespace stats

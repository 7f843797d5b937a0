#pragma once

// Population means per DAP class: the mean over the primary units of their per-hectare values,
// a primary unit without the group (a species, or all species together) counting as zero. The
// processing run stores the per-hectare values of every primary unit (calc_fis.mdb "0" per
// species, calc_am.mdb "1" for all species) but not their mean over the population.

#include <QHash>
#include <QString>
#include <array>
#include <vector>

#include "measures/accumulation.h"

namespace stats {

using measures::dapClassCount;

// Trees, basal area (m²) and volume (m³) per hectare in each DAP class 1 … 12 (index 0 … 11).
struct ClassValues {
    std::array<double, dapClassCount> trees{};
    std::array<double, dapClassCount> basalArea{};
    std::array<double, dapClassCount> volume{};
};

// The per-hectare values of one group in one primary unit.
struct UnitClassValues {
    QString group;  // species code as stored, or empty for all species together
    ClassValues perHectare;
};

struct ClassMeans {
    QString group;
    ClassValues mean;  // per hectare, over the primary units
};

// The means of every group met in `units` (one entry per group and primary unit), in the order
// of the groups' first entries, over `unitCount` primary units (those without an entry count
// as zero). Nothing when `unitCount` is not above zero.
std::vector<ClassMeans> classMeans(const std::vector<UnitClassValues>& units, long long unitCount);

// The same means formed as the entries stream by, without keeping them: memory in proportion
// to the groups, not to the entries. Adding the entries of classMeans in their order gives its
// result to the last bit.
class ClassMeansSum {
public:
    void add(const QString& group, const ClassValues& perHectare);
    std::vector<ClassMeans> means(long long unitCount) const;

private:
    std::vector<ClassMeans> sums_;
    QHash<QString, size_t> position_;
};

// The sum over the classes of one of the arrays.
double overClasses(const std::array<double, dapClassCount>& values);

}  // namespace stats

#include "stats/tree_count_statistics.h"

#include <map>
#include <utility>

namespace stats {

MeasureStatistics treeCountStatistics(const std::vector<SubUnitCount>& counts,
                                      const RunConstants& constants) {
    std::map<std::pair<int, int>, double> subUnits;
    std::map<int, double> units;
    for (const SubUnitCount& c : counts) {
        subUnits[{c.unit, c.us}] += c.trees;
        units[c.unit] += c.trees;
    }
    StatisticsRecord record;
    MeasureStatistics& s = record.vol;
    for (const auto& [key, trees] : subUnits) {
        s.T += trees;
        s.T_2 += trees * trees;
    }
    for (const auto& [unit, trees] : units) s.TT_2 += trees * trees;
    record.g = s;
    computeStatistics(record, constants);
    return record.vol;
}

}  // namespace stats

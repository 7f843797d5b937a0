#pragma once

// The cluster-sampling statistics of the number of trees of the population, which the
// processing run does not store: the same formulas as for volume and basal area, from the tree
// counts of the records of calc.mdb "0" (the records the stored statistics are computed from).

#include <QString>
#include <QStringList>
#include <map>
#include <vector>

#include "stats/cluster_statistics.h"
#include "store/population.h"

namespace stats {

// The trees counted in one record of calc.mdb "0" (a species in one secondary unit).
struct SubUnitCount {
    int unit = 0;  // position in the list of primary units
    int us = 0;    // secondary unit
    double trees = 0;
};

// The tree counts of the records of calc.mdb "0" in the population folder (placeholders left
// out), summed over the species of each secondary unit (one entry per secondary unit, by the
// position of its sample number in `numbers`, the Número of the headers as stored); a record
// whose key names no listed unit is left out. Its key is the code, "_", the sample number as
// listed and "_", the secondary unit.
std::vector<SubUnitCount> storedSubUnitCounts(const store::Population& population,
                                              const QStringList& numbers);

// The same counts for each species apart (the key's code, before "_", the sample number, "_",
// the US): species → its secondary units' counts.
std::map<QString, std::vector<SubUnitCount>> storedSpeciesSubUnitCounts(
    const store::Population& population, const QStringList& numbers);

// Both of the above from one read of calc.mdb "0".
struct StoredTreeCounts {
    std::vector<SubUnitCount> population;
    std::map<QString, std::vector<SubUnitCount>> species;
};
StoredTreeCounts storedTreeCounts(const store::Population& population, const QStringList& numbers);

// The totals (T, T_2 over the secondary units, TT_2 over the primary units) and the statistics
// of the counts with the constants of the run; secondary and primary units without a record
// count as zero.
MeasureStatistics treeCountStatistics(const std::vector<SubUnitCount>& counts,
                                      const RunConstants& constants);

}  // namespace stats

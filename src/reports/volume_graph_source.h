#pragma once

// The tree records the volume chart reads: stake, CAP and volume of each tree, in record order.

#include <QString>
#include <vector>

#include "reports/volume_graph.h"

namespace store {
class DataSource;
}

namespace reports {

// The trees of the tree source (Data2), in its record order. Edits pending in its boxes are
// stored first; the walk leaves the source past its last record, and its listeners are told.
std::vector<StakeTree> readStakeTrees(store::DataSource& trees);

// The trees of table "0" of a sample unit's database, in table order.
std::vector<StakeTree> readStakeTrees(const QString& unitDatabasePath);

}  // namespace reports

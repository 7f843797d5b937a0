#pragma once

// One tree as the field crew records it: the fields of the line entry, each a value or null.

#include <QVariant>

namespace store {
class RecordSet;
}

namespace fielddata {

struct FieldTree {
    QVariant number, us, stake, code, cap, height, quality, remarks;
};

// Adds the tree as a new record of the unit's tree table and stores it (in the transaction of
// the database, when one is open).
void addFieldTree(store::RecordSet& trees, const FieldTree& tree);

}  // namespace fielddata

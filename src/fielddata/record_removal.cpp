/*
 * Deletes the current record and moves to a neighbour, testing for the last position before the
 * deletion, because the count has dropped by the time the move is chosen.
 */
#include "fielddata/record_removal.h"

#include "store/data_source.h"

namespace fielddata {

bool removeCurrentAndMoveOn(store::DataSource& source) {
    if (!source.hasCurrent()) return false;
    store::RecordSet& records = source.records();
    const bool wasLast = records.position() == records.recordCount() - 1;
    source.removeCurrent();
    if (records.recordCount() == 0)
        source.moveFirst();  // an empty table: no current record
    else if (wasLast)
        source.movePrevious();
    else
        source.moveNext();
    return true;
}

}  // namespace fielddata

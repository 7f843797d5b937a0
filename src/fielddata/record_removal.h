#pragma once

namespace store {
class DataSource;
}

namespace fielddata {

// Deletes the current record of a bound source and keeps the view on a real record: after the
// last record the one before it becomes current, otherwise the one that followed. Without a
// current record nothing is deleted; returns whether a record was.
bool removeCurrentAndMoveOn(store::DataSource& source);

}  // namespace fielddata

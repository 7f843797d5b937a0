#pragma once

// One consistent state of a database file held while it is read in several steps.

#include "store/database.h"

namespace store {

// A read transaction (SQLite's deferred `BEGIN`) on the database while it lives: every read on
// its connection meanwhile sees the same committed state, whatever another program commits.
// It is rolled back when it goes, since it writes nothing.
class ReadSnapshot {
public:
    explicit ReadSnapshot(Database& db);
    ~ReadSnapshot();
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;

private:
    Database& db_;
};

}  // namespace store

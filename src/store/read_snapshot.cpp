#include "store/read_snapshot.h"

#include <SQLiteCpp/Database.h>

#include "store/engine_error.h"

namespace store {

ReadSnapshot::ReadSnapshot(Database& db) : db_(db) {
    engineStep(db.path(), [&] { db.sqlite().exec("BEGIN"); });
}

ReadSnapshot::~ReadSnapshot() {
    try {
        db_.sqlite().exec("ROLLBACK");
    } catch (...) {
    }
}

}  // namespace store

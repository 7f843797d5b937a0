/*
 * Opens an SQLite file as a bare handle whose unique_ptr deleters close the connection and
 * finalize the statements, and turns a failed open into an exception.
 */
#include "store/plain_connection.h"

#include <sqlite3.h>

#include "store/database.h"
#include "store/engine_error.h"

namespace store {

void PlainCloser::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}

void PlainFinalizer::operator()(sqlite3_stmt* st) const {
    sqlite3_finalize(st);
}

PlainConnection openPlain(const QString& path) {
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(path.toUtf8().constData(), &raw,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    // Owned before the result is checked, since a failed open usually still returns a handle that
    // must be closed.
    PlainConnection db(raw);
    if (opened != SQLITE_OK) {
        const Database check(path);  // throws the message naming the file
        throw engineError(path, raw);
    }
    sqlite3_busy_timeout(raw, 5000);
    return db;
}

}  // namespace store

#pragma once

// The consistent copy of one database file, through SQLite's online backup
// (`sqlite3_backup_step`).

#include <QString>

namespace store {

// Copies the committed state of `source` into `target` (made when missing): a journal left by a
// cut-off writer is rolled back first, and a program that is committing is waited for a while
// (SQLITE_BUSY, SQLITE_LOCKED), then the copy fails with an Error naming the file. A source that
// is a symbolic link is refused.
void snapshotDatabase(const QString& source, const QString& target);

}  // namespace store

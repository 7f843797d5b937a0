#include "store/database_snapshot.h"

#include <SQLiteCpp/Backup.h>
#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

#include <QThread>

#include "store/engine_error.h"
#include "store/link_guard.h"

namespace store {

void snapshotDatabase(const QString& source, const QString& target) {
    refuseSymbolicLink(source);
    try {
        SQLite::Database from(source.toStdString(), SQLite::OPEN_READWRITE);
        from.setBusyTimeout(5000);
        SQLite::Database to(target.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        SQLite::Backup backup(to, from);
        for (int attempt = 0;; ++attempt) {
            const int result = backup.executeStep(-1);
            if (result == SQLITE_DONE) break;
            if ((result != SQLITE_BUSY && result != SQLITE_LOCKED) || attempt >= 100)
                throw engineError(source, result, QString::fromUtf8(sqlite3_errstr(result)));
            QThread::msleep(50);
        }
    } catch (const SQLite::Exception& e) {
        throw engineError(source, e);
    }
}

}  // namespace store

#pragma once

// Single answers read from a table: how many records it holds, one field of one record.

#include <QString>
#include <QVariant>

#include "store/database.h"

namespace store {

// The records of the table (SQLite's `count(*)`).
qint64 recordCount(Database& db, const QString& table);

// The field of the record with that rowid, as the engine holds it; null when the table has no
// such field or no such record.
QVariant fieldOfRecord(Database& db, const QString& table, const QString& field, qint64 rowid);

}  // namespace store

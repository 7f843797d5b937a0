#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

#include "store/database.h"

namespace store {

// Reads the named fields of every record of a table, in table order, in one statement: the
// fast path of the bulk passes, which read each sample unit once. A missing field throws an
// Error naming the table and the field before any record is read.
// The callback receives the rowid and the values in the order of `fields`.
void scanTable(Database& db, const QString& table, const QStringList& fields,
               const std::function<void(qint64 rowid, const std::vector<QVariant>& values)>& row);

// Stores the named fields of the record with that rowid (one UPDATE; the values are converted
// by the storage rules of their columns).
class RowWriter {
public:
    RowWriter(Database& db, const QString& table, const QStringList& fields);
    void write(qint64 rowid, const std::vector<QVariant>& values);

private:
    Database& db_;
    QString table_;
    std::vector<Column> columns_;
    std::string sql_;
};

}  // namespace store

namespace store {

// Reads the named fields of one record at a time by its rowid (one prepared statement): the
// random access of the report pages, which print a few records of a large table at a time.
class RowReader {
public:
    RowReader(Database& db, const QString& table, const QStringList& fields);
    // The values in the order of the fields; a rowid without a record throws an Error.
    void read(qint64 rowid, std::vector<QVariant>& values);

private:
    Database& db_;
    std::string sql_;
    int fields_ = 0;
};

}  // namespace store

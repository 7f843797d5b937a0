#pragma once

// Records appended to one table in bulk, through one prepared statement: what an import into a
// file being built needs, without the record set's walk and current record. Values are stored
// by the storage rules of their columns, as a record set stores them.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

#include "store/database.h"

namespace SQLite {
class Statement;
}

namespace store {

class TableAppender {
public:
    // The fields are matched against the table's columns without regard to letter case; throws
    // an Error naming the table and the field when one is missing.
    TableAppender(Database& db, const QString& table, const QStringList& fields);
    ~TableAppender();
    TableAppender(const TableAppender&) = delete;
    TableAppender& operator=(const TableAppender&) = delete;

    // One record: a value for each field, in the order given (an invalid QVariant is null).
    void append(const std::vector<QVariant>& values);

private:
    Database& db_;
    QString table_;
    std::vector<Column> columns_;
    std::unique_ptr<SQLite::Statement> insert_;
};

// Empties a table (in the transaction of the database, when one is open).
void removeAllRecords(Database& db, const QString& table);

// Turns the journal off for a file being built beside its target: nothing else reads it, and a
// failure discards it whole, so its single commit writes the file once and syncs it once.
void buildWithoutJournal(Database& db);

}  // namespace store

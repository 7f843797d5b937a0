#pragma once

// Records copied into a table with values already as its columns store them (store::toStored),
// as a migration from another format carries them: the first record of a table (what a
// template holds), and an appender that binds the values as they are.

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

#include "store/database.h"

namespace SQLite {
class Statement;
}

namespace store {

// The values of the table's first record (by rowid), one per column in the table's order, into
// `into` (as many as it holds); false, and `into` untouched, when the table is empty.
bool firstRecord(Database& db, const QString& table, std::vector<QVariant>& into);

class CopiedRecordAppender {
public:
    // Each record sets the columns at those positions of the table's columns; with none, every
    // record takes the defaults of all of them.
    CopiedRecordAppender(Database& db, const QString& table, const std::vector<int>& columns);
    ~CopiedRecordAppender();
    CopiedRecordAppender(const CopiedRecordAppender&) = delete;
    CopiedRecordAppender& operator=(const CopiedRecordAppender&) = delete;

    // One record: `row` holds a value for every column of the table, by position.
    void append(const std::vector<QVariant>& row);

private:
    Database& db_;
    std::vector<int> columns_;
    std::unique_ptr<SQLite::Statement> insert_;
};

}  // namespace store

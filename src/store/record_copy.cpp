#include "store/record_copy.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "store/engine_error.h"
#include "store/sql_values.h"

namespace store {

bool firstRecord(Database& db, const QString& table, std::vector<QVariant>& into) {
    const std::string sql = "SELECT * FROM " + quoted(table) + " ORDER BY rowid LIMIT 1";
    return engineStep(db.path(), [&] {
        SQLite::Statement first(db.sqlite(), sql);
        if (!first.executeStep()) return false;
        for (size_t c = 0; c < into.size(); ++c) into[c] = columnValue(first, int(c));
        return true;
    });
}

CopiedRecordAppender::CopiedRecordAppender(Database& db, const QString& table,
                                           const std::vector<int>& columns)
    : db_(db), columns_(columns) {
    const TableInfo& info = db.table(table);
    std::string columnsSql, valuesSql;
    for (const int c : columns) {
        columnsSql += (columnsSql.empty() ? "" : ", ") + quoted(info.columns[size_t(c)].name);
        valuesSql += valuesSql.empty() ? "?" : ", ?";
    }
    const std::string sql = columns.empty() ? "INSERT INTO " + quoted(table) + " DEFAULT VALUES"
                                            : "INSERT INTO " + quoted(table) + " (" + columnsSql +
                                                  ") VALUES (" + valuesSql + ")";
    insert_ = engineStep(db.path(),
                         [&] { return std::make_unique<SQLite::Statement>(db.sqlite(), sql); });
}

CopiedRecordAppender::~CopiedRecordAppender() = default;

void CopiedRecordAppender::append(const std::vector<QVariant>& row) {
    engineStep(db_.path(), [&] {
        insert_->reset();
        for (size_t k = 0; k < columns_.size(); ++k)
            bindValue(*insert_, int(k) + 1, row[size_t(columns_[k])]);
        insert_->exec();
    });
}

}  // namespace store

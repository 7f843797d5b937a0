#include "store/table_appender.h"

#include <SQLiteCpp/Database.h>

#include "store/engine_error.h"
#include "store/sql_values.h"

namespace store {

TableAppender::TableAppender(Database& db, const QString& table, const QStringList& fields)
    : db_(db) {
    const TableInfo& info = db.table(table);
    table_ = info.name;
    std::string columns, marks;
    for (const QString& f : fields) {
        const Column& c = info.columns[size_t(info.column(f))];
        columns_.push_back(c);
        columns += (columns.empty() ? "" : ", ") + quoted(c.name);
        marks += marks.empty() ? "?" : ", ?";
    }
    const std::string sql =
        "INSERT INTO " + quoted(info.name) + " (" + columns + ") VALUES (" + marks + ")";
    insert_ = engineStep(db.path(),
                         [&] { return std::make_unique<SQLite::Statement>(db.sqlite(), sql); });
}

TableAppender::~TableAppender() = default;

void TableAppender::append(const std::vector<QVariant>& values) {
    SQLite::Statement& st = *insert_;
    for (size_t i = 0; i < columns_.size(); ++i)
        bindValue(st, int(i) + 1,
                  i < values.size() ? toStored(values[i], columns_[i], table_) : QVariant());
    engineStep(db_.path(), [&] {
        st.exec();
        st.reset();
    });
}

void removeAllRecords(Database& db, const QString& table) {
    const std::string sql = "DELETE FROM " + quoted(db.table(table).name);
    engineStep(db.path(), [&] { db.sqlite().exec(sql); });
}

void buildWithoutJournal(Database& db) {
    engineStep(db.path(), [&] { db.sqlite().exec("PRAGMA journal_mode=OFF"); });
}

}  // namespace store

#include "store/record_lookup.h"

#include <SQLiteCpp/Statement.h>

#include "store/engine_error.h"
#include "store/sql_values.h"

namespace store {

qint64 recordCount(Database& db, const QString& table) {
    const std::string sql = "SELECT count(*) FROM " + quoted(db.table(table).name);
    return engineStep(db.path(), [&] {
        SQLite::Statement count(db.sqlite(), sql);
        return count.executeStep() ? qint64(count.getColumn(0).getInt64()) : qint64(0);
    });
}

QVariant fieldOfRecord(Database& db, const QString& table, const QString& field, qint64 rowid) {
    const TableInfo& info = db.table(table);
    const int column = info.findColumn(field);
    if (column < 0) return {};
    return engineStep(db.path(), [&] {
        const auto lease = db.statement("SELECT " + quoted(info.columns[size_t(column)].name) +
                                        " FROM " + quoted(info.name) + " WHERE rowid = ?");
        SQLite::Statement& st = *lease;
        st.bind(1, static_cast<int64_t>(rowid));
        const QVariant v = st.executeStep() ? columnValue(st, 0) : QVariant();
        st.reset();
        return v;
    });
}

}  // namespace store

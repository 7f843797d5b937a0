/*
 * Reads and updates table records by rowid through statements leased from a Database. Each entry
 * point first resolves the caller's field names through the table's schema, so that the SQL
 * carries the schema's own spelling, and then steps the statement inside engineStep with the
 * database's path. RowWriter and RowReader keep only the SQL text and a reference to the Database,
 * which must outlive them, and lease the statement at each call.
 */
#include "store/table_scan.h"

#include "store/error.h"
#include "store/sql_values.h"

namespace store {

void scanTable(Database& db, const QString& table, const QStringList& fields,
               const std::function<void(qint64, const std::vector<QVariant>&)>& row) {
    const TableInfo& info = db.table(table);
    std::string cols = "rowid";
    // The rowid takes column 0, so field i is read from column i + 1: for fields A and B the list
    // is rowid, A, B, and B is column 2.
    for (const QString& f : fields) cols += ", " + quoted(info.columns[info.column(f)].name);
    engineStep(db.path(), [&] {
        const auto lease =
            db.statement("SELECT " + cols + " FROM " + quoted(info.name) + " ORDER BY rowid");
        SQLite::Statement& st = *lease;
        // One vector serves the whole scan: the next record overwrites it, so a callback that
        // keeps values must copy them.
        std::vector<QVariant> values(fields.size());
        while (st.executeStep()) {
            for (int i = 0; i < int(values.size()); ++i) values[i] = columnValue(st, i + 1);
            row(st.getColumn(0).getInt64(), values);
        }
        st.reset();
    });
}

RowWriter::RowWriter(Database& db, const QString& table, const QStringList& fields)
    : db_(db), table_(table) {
    const TableInfo& info = db.table(table);
    std::string sets;
    for (const QString& f : fields) {
        const Column& c = info.columns[info.column(f)];
        columns_.push_back(c);
        sets += (sets.empty() ? "" : ", ") + quoted(c.name) + " = ?";
    }
    table_ = info.name;
    sql_ = "UPDATE " + quoted(info.name) + " SET " + sets + " WHERE rowid = ?";
}

void RowWriter::write(qint64 rowid, const std::vector<QVariant>& values) {
    // One value is expected for each field given to the constructor, in the same order, since
    // parameters are bound by position: with two fields the values are parameters 1 and 2 and the
    // rowid is 3.
    std::vector<QVariant> stored(values.size());
    for (size_t i = 0; i < values.size() && i < columns_.size(); ++i)
        stored[i] = toStored(values[i], columns_[i], table_);
    engineStep(db_.path(), [&] {
        const auto lease = db_.statement(sql_);
        SQLite::Statement& st = *lease;
        for (size_t i = 0; i < stored.size(); ++i) bindValue(st, int(i) + 1, stored[i]);
        st.bind(int(columns_.size()) + 1, static_cast<int64_t>(rowid));
        st.exec();
        st.reset();
    });
}

}  // namespace store

namespace store {

RowReader::RowReader(Database& db, const QString& table, const QStringList& fields)
    : db_(db), fields_(int(fields.size())) {
    const TableInfo& info = db.table(table);
    std::string cols;
    for (const QString& f : fields)
        cols += (cols.empty() ? "" : ", ") + quoted(info.columns[info.column(f)].name);
    // An empty select list is not valid SQL; with the rowid in its place, read() can still tell
    // whether the record exists.
    if (cols.empty()) cols = "rowid";
    sql_ = "SELECT " + cols + " FROM " + quoted(info.name) + " WHERE rowid = ?";
}

void RowReader::read(qint64 rowid, std::vector<QVariant>& values) {
    values.resize(fields_);
    engineStep(db_.path(), [&] {
        const auto lease = db_.statement(sql_);
        SQLite::Statement& st = *lease;
        st.bind(1, static_cast<int64_t>(rowid));
        const bool found = st.executeStep();
        if (found)
            for (int i = 0; i < fields_; ++i) values[i] = columnValue(st, i);
        // The values are copied out before this reset, and the error is thrown after it, so that
        // the statement goes back ready for its next use in both cases.
        st.reset();
        if (!found)
            throw Error(QStringLiteral("O registro %1 sumiu de %2 durante a impressão.")
                            .arg(rowid)
                            .arg(db_.path()));
    });
}

}  // namespace store

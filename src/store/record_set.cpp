#include "store/record_set.h"

#include <SQLiteCpp/Database.h>

#include <algorithm>

#include "store/error.h"
#include "store/sql_values.h"

namespace store {

namespace {
// The closing rowid gives records with equal keys a fixed sequence, the same in loadOrder() and
// seek(). An index over A and B orders by A, B, rowid.
std::string keyOrder(const TableInfo& info, const Index* index) {
    if (!index) return "rowid";
    std::string order;
    for (int c : index->columns) order += quoted(info.columns[c].name) + ", ";
    return order + "rowid";
}
}  // namespace

// The database and its table description are held by reference and must outlive the set. The order
// is loaded first because setPosition() clamps against its size.
RecordSet::RecordSet(Database& db, const QString& table) : db_(db), info_(&db.table(table)) {
    loadOrder();
    setPosition(0);
}

// Replaces order_ but leaves pos_ alone, so the caller must set the position afterwards. The map
// of positions is only marked stale here.
void RecordSet::loadOrder() {
    engineStep(db_.path(), [&] {
        const std::string sql =
            "SELECT rowid FROM " + quoted(info_->name) + " ORDER BY " + keyOrder(*info_, index_);
        const auto lease = db_.statement(sql);
        SQLite::Statement& st = *lease;
        order_.clear();
        while (st.executeStep()) order_.push_back(st.getColumn(0).getInt64());
        st.reset();
    });
    positionsValid_ = false;
}

void RecordSet::selectIndex(const QString& indexName) {
    index_ = &info_->index(indexName);
    loadOrder();
    setPosition(0);
}

// Builds the map in one pass at the first lookup after it went stale, then answers from it. The
// result is -1 for a rowid not in order_, which may be older than the table.
int RecordSet::positionOfRowid(qint64 rowid) const {
    if (!positionsValid_) {
        positionOf_.clear();
        positionOf_.reserve(order_.size());
        for (size_t i = 0; i < order_.size(); ++i) positionOf_[order_[i]] = int(i);
        positionsValid_ = true;
    }
    auto it = positionOf_.find(rowid);
    return it == positionOf_.end() ? -1 : it->second;
}

// Asks the database instead of searching order_, so it also finds records added through another
// opening. Only the leading index columns for which a value is given are compared: one value on a
// two-column index finds the first record whose first column equals it. A null value matches
// nothing, as "=" is not true for null in SQL.
bool RecordSet::seek(const QVariantList& keyValues) {
    if (!index_)
        throw Error(QStringLiteral("Nenhum índice selecionado na tabela \"%1\".").arg(info_->name));
    if (editing()) cancelUpdate();
    const qint64 found = engineStep(db_.path(), [&]() -> qint64 {
        std::string where;
        for (size_t i = 0; i < index_->columns.size() && i < size_t(keyValues.size()); ++i) {
            if (!where.empty()) where += " AND ";
            where += quoted(info_->columns[index_->columns[i]].name) + " = ?";
        }
        const std::string sql = "SELECT rowid FROM " + quoted(info_->name) + " WHERE " + where +
                                " ORDER BY " + keyOrder(*info_, index_) + " LIMIT 1";
        const auto lease = db_.statement(sql);
        SQLite::Statement& st = *lease;
        for (int i = 0; i < keyValues.size() && i < int(index_->columns.size()); ++i)
            bindValue(st, i + 1, keyValues[i]);
        qint64 rowid = 0;
        if (st.executeStep()) rowid = st.getColumn(0).getInt64();
        // After a single step the statement may still be in the middle of its read; the reset ends
        // it and, outside a transaction, releases the lock on the file.
        st.reset();
        return rowid;
    });
    // 0 stands for no match; the rowids SQLite assigns by itself start at 1.
    noMatch_ = found == 0;
    if (noMatch_) {
        setPosition(int(order_.size()));
        return false;
    }
    int pos = positionOfRowid(found);
    if (pos < 0) {  // added by another opening of the table since this one was read
        loadOrder();
        pos = positionOfRowid(found);
    }
    setPosition(pos);
    // Must follow setPosition(), which sets it to true. Until the next move, loadRow() then
    // fetches one record instead of a chunk.
    sequential_ = false;
    return true;
}

// Limits the position to the range from -1 to the record count: with three records, 3 is past the
// last. Clearing rowLoaded_ makes the next read fetch the new record, which chunk_ may already
// hold.
void RecordSet::setPosition(int pos) {
    if (editing()) cancelUpdate();
    sequential_ = true;
    pos_ = std::clamp(pos, -1, int(order_.size()));
    deleted_ = false;
    rowLoaded_ = false;
}

void RecordSet::moveFirst() {
    setPosition(0);
}
void RecordSet::moveLast() {
    setPosition(order_.empty() ? 0 : int(order_.size()) - 1);
}

void RecordSet::moveNext() {
    // With rowids 5, 6, 7 and 6 removed, order_ is 5, 7 and pos_ 1 already names 7; adding one
    // would skip it. After removing the last record, pos_ equals the count and eof() holds.
    if (deleted_) {
        setPosition(pos_);  // the record after the deleted one now stands at its place
        return;
    }
    if (eof())
        throw Error(
            QStringLiteral("Não há registro depois do último (tabela \"%1\").").arg(info_->name));
    setPosition(pos_ + 1);
}

void RecordSet::movePrevious() {
    if (bof())
        throw Error(
            QStringLiteral("Não há registro antes do primeiro (tabela \"%1\").").arg(info_->name));
    setPosition(pos_ - 1);
}

bool RecordSet::eof() const {
    return pos_ >= int(order_.size());
}
bool RecordSet::bof() const {
    return pos_ < 0 || order_.empty();
}

void RecordSet::requery() {
    // Dropped so that the next read shows values changed through another opening.
    chunk_.clear();
    // The record is remembered by rowid, since its position may change with the reread. If it has
    // vanished, the set goes to the first record; a non-empty set that stood past its end goes
    // past the new end.
    const qint64 current = (!eof() && !bof() && !deleted_) ? order_[pos_] : 0;
    const bool wasEof = eof() && !order_.empty();
    loadOrder();
    int pos = 0;
    if (current) {
        pos = positionOfRowid(current);
        if (pos < 0) pos = 0;
    } else if (wasEof) {
        pos = int(order_.size());
    }
    setPosition(pos);
}

qint64 RecordSet::currentRowid() const {
    requireCurrent();
    return order_[pos_];
}

void RecordSet::requireCurrent() const {
    if (deleted_ || eof() || bof())
        throw Error(QStringLiteral("Não há registro atual na tabela \"%1\".").arg(info_->name));
}

void RecordSet::loadRow() const {
    if (rowLoaded_) return;
    requireCurrent();
    const qint64 rowid = order_[pos_];
    auto cached = chunk_.find(rowid);
    if (cached == chunk_.end()) {
        // Every statement outside a transaction costs SQLite a lock and a look for a hot
        // journal, so a walk reads the records ahead of it in chunks.
        chunk_.clear();
        // A seek reads just its record: the next one is rarely wanted.
        int count = sequential_ ? std::min<int>(chunkSize, int(order_.size()) - pos_) : 1;
        // With 10 records left, count goes from 10 to 64: their rowids fill ten marks and the last
        // one fills the other 54, which IN still returns once. A single remaining record uses the
        // one-mark statement.
        if (count > 1) count = chunkSize;  // one statement shape: the last rowid repeats
        engineStep(db_.path(), [&] {
            std::string& sql = count == 1 ? rowSql_ : chunkSql_;
            if (sql.empty()) {
                std::string marks;
                for (int i = 0; i < count; ++i) marks += i ? ", ?" : "?";
                sql = "SELECT rowid, * FROM " + quoted(info_->name) + " WHERE rowid IN (" + marks +
                      ")";
            }
            const auto lease = db_.statement(sql);
            SQLite::Statement& st = *lease;
            const int marks = count == 1 ? 1 : chunkSize;
            for (int i = 0; i < marks; ++i)
                st.bind(i + 1,
                        static_cast<int64_t>(order_[std::min(pos_ + i, int(order_.size()) - 1)]));
            // The rows may come in another order than the marks, so each is stored under its
            // rowid. That rowid is result column 0, hence field i is read from column i + 1.
            while (st.executeStep()) {
                std::vector<QVariant> row(info_->columns.size());
                for (int i = 0; i < int(row.size()) && i + 1 < st.getColumnCount(); ++i)
                    row[i] = heldValue(columnValue(st, i + 1), info_->columns[i].type);
                chunk_.emplace(st.getColumn(0).getInt64(), std::move(row));
            }
            st.reset();
        });
        // Other records of the chunk that no longer exist are just absent from it; only the
        // absence of the current one is an error.
        cached = chunk_.find(rowid);
        if (cached == chunk_.end())
            throw Error(
                QStringLiteral("O registro atual da tabela \"%1\" foi apagado.").arg(info_->name));
    }
    row_ = cached->second;
    rowLoaded_ = true;
}

QVariant RecordSet::value(int column) const {
    if (editing() && touched_[column]) return pending_[column];
    // An added record has no stored row to fall back on, so fields not yet set read as an invalid
    // QVariant; the table's defaults come only with the INSERT. During an edit, untouched fields
    // show the stored record.
    if (mode_ == Mode::Add) return {};
    loadRow();
    return row_[column];
}

QVariant RecordSet::value(const QString& field) const {
    return value(info_->column(field));
}

void RecordSet::setValue(int column, const QVariant& value) {
    if (!editing())
        throw Error(
            QStringLiteral("Registro da tabela \"%1\" gravado sem edição.").arg(info_->name));
    // Converted at once, so value() gives back the converted form before update(). If the
    // conversion throws, the field keeps its earlier state.
    pending_[column] = toStored(value, info_->columns[column], info_->name);
    touched_[column] = true;
}

void RecordSet::setValue(const QString& field, const QVariant& value) {
    setValue(info_->column(field), value);
}

// Needs no current record and leaves pos_ alone, so cancelUpdate() returns to the record shown
// before.
void RecordSet::addNew() {
    if (editing()) cancelUpdate();
    mode_ = Mode::Add;
    pending_.assign(info_->columns.size(), QVariant());
    touched_.assign(info_->columns.size(), false);
}

void RecordSet::edit() {
    requireCurrent();
    mode_ = Mode::Edit;
    pending_.assign(info_->columns.size(), QVariant());
    touched_.assign(info_->columns.size(), false);
}

void RecordSet::cancelUpdate() {
    mode_ = Mode::None;
    pending_.clear();
    touched_.clear();
}

// Writes only the touched fields: in an addition the others take the table's defaults, in an edit
// they keep their stored values, and an edit that touched nothing runs no statement. The edit is
// closed only after the write, so after an exception its values are still pending.
void RecordSet::update() {
    if (!editing())
        throw Error(
            QStringLiteral("Registro da tabela \"%1\" gravado sem edição.").arg(info_->name));
    std::string cols, marks;
    std::vector<int> which;
    for (size_t i = 0; i < touched_.size(); ++i)
        if (touched_[i]) which.push_back(int(i));
    const bool adding = mode_ == Mode::Add;
    engineStep(db_.path(), [&] {
        if (adding) {
            std::string sql;
            // SQLite accepts no empty column list, so a record with no field set needs this form.
            if (which.empty()) {
                sql = "INSERT INTO " + quoted(info_->name) + " DEFAULT VALUES";
            } else {
                for (int c : which) {
                    cols += (cols.empty() ? "" : ", ") + quoted(info_->columns[c].name);
                    marks += marks.empty() ? "?" : ", ?";
                }
                sql =
                    "INSERT INTO " + quoted(info_->name) + " (" + cols + ") VALUES (" + marks + ")";
            }
            const auto lease = db_.statement(sql);
            SQLite::Statement& st = *lease;
            for (size_t i = 0; i < which.size(); ++i) bindValue(st, int(i) + 1, pending_[which[i]]);
            st.exec();
            st.reset();
        } else if (!which.empty()) {
            std::string sets;
            for (int c : which)
                sets += (sets.empty() ? "" : ", ") + quoted(info_->columns[c].name) + " = ?";
            const auto lease = db_.statement("UPDATE " + quoted(info_->name) + " SET " + sets +
                                             " WHERE rowid = ?");
            SQLite::Statement& st = *lease;
            for (size_t i = 0; i < which.size(); ++i) bindValue(st, int(i) + 1, pending_[which[i]]);
            // The rowid's mark follows those of the fields: with two touched fields it is
            // parameter 3.
            st.bind(int(which.size()) + 1, static_cast<int64_t>(order_[pos_]));
            st.exec();
            st.reset();
        }
    });
    mode_ = Mode::None;
    pending_.clear();
    touched_.clear();
    rowLoaded_ = false;
    // The cached row is out of date now. The record keeps its place in order_ even when a key
    // field changed; requery() sorts it anew.
    if (!adding) chunk_.erase(order_[pos_]);
    if (adding) {
        const qint64 rowid = db_.sqlite().getLastInsertRowid();
        // The current record stays what it was before the addition.
        const qint64 current = (!eof() && !bof() && !deleted_) ? order_[pos_] : 0;
        const bool atEnd = eof();
        // In table order the new rowid goes to the end and the map can be extended in place. In
        // index order its place depends on the key, so the list is read again.
        if (!index_) {
            order_.push_back(rowid);
            if (positionsValid_) positionOf_[rowid] = int(order_.size()) - 1;
            // A set past its end stays there: position 3 of three records becomes 4 of four,
            // otherwise the new record would become current.
            if (atEnd) pos_ = int(order_.size());
        } else {
            loadOrder();
            pos_ = current ? positionOfRowid(current) : (atEnd ? int(order_.size()) : 0);
        }
    }
}

void RecordSet::remove() {
    requireCurrent();
    if (editing()) cancelUpdate();
    engineStep(db_.path(), [&] {
        const auto lease = db_.statement("DELETE FROM " + quoted(info_->name) + " WHERE rowid = ?");
        SQLite::Statement& st = *lease;
        st.bind(1, static_cast<int64_t>(order_[pos_]));
        st.exec();
        st.reset();
    });
    order_.erase(order_.begin() + pos_);
    // The records after the removed one have moved down by one. pos_ stays, and deleted_ keeps the
    // record now at that place from being read before a move.
    positionsValid_ = false;
    deleted_ = true;
    rowLoaded_ = false;
}

}  // namespace store

#include "store/plain_statement.h"

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

#include "store/engine_error.h"
#include "store/storage_rules.h"

namespace store {

PlainHandle::PlainHandle(Database& db) : db_(db.sqlite().getHandle()), path_(db.path()) {}

QVariant variantOf(const EngineCell& c) {
    switch (c.kind) {
        case EngineCell::Kind::Whole:
            return QVariant(qlonglong(c.whole));
        case EngineCell::Kind::Number:
            return QVariant(c.number);
        case EngineCell::Kind::Text:
            return QVariant(c.text);
        case EngineCell::Kind::Blob:
            return QVariant(c.blob);
        case EngineCell::Kind::Null:
            break;
    }
    return {};
}

PlainQuery::PlainQuery(const PlainHandle& db, const std::string& sql) : db_(db) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db.get(), sql.c_str(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        throw engineError(db.path(), db.get());
    }
    st_.reset(st);
}

bool PlainQuery::next() {
    const int step = sqlite3_step(st_.get());
    if (step == SQLITE_ROW) return true;
    if (step != SQLITE_DONE) throw engineError(db_.path(), db_.get());
    return false;
}

void PlainQuery::run() {
    if (sqlite3_step(st_.get()) != SQLITE_DONE) throw engineError(db_.path(), db_.get());
}

void PlainQuery::reset() {
    sqlite3_reset(st_.get());
}

qint64 PlainQuery::whole(int column) const {
    return sqlite3_column_int64(st_.get(), column);
}

EngineCell PlainQuery::cell(int column) const {
    sqlite3_stmt* st = st_.get();
    EngineCell c;
    switch (sqlite3_column_type(st, column)) {
        case SQLITE_INTEGER:
            c.kind = EngineCell::Kind::Whole;
            c.whole = sqlite3_column_int64(st, column);
            c.number = double(c.whole);
            break;
        case SQLITE_FLOAT:
            c.kind = EngineCell::Kind::Number;
            c.number = sqlite3_column_double(st, column);
            break;
        case SQLITE_TEXT:
            c.kind = EngineCell::Kind::Text;
            c.text =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, column)),
                                  sqlite3_column_bytes(st, column));
            break;
        case SQLITE_BLOB:
            c.kind = EngineCell::Kind::Blob;
            c.blob = QByteArray(static_cast<const char*>(sqlite3_column_blob(st, column)),
                                sqlite3_column_bytes(st, column));
            break;
        default:
            break;
    }
    return c;
}

void PlainQuery::bindNull(int index) {
    sqlite3_bind_null(st_.get(), index);
}

void PlainQuery::bindWhole(int index, qint64 value) {
    sqlite3_bind_int64(st_.get(), index, sqlite3_int64(value));
}

void PlainQuery::bindText(int index, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    sqlite3_bind_text(st_.get(), index, bytes.isNull() ? "" : bytes.constData(), int(bytes.size()),
                      SQLITE_TRANSIENT);
}

void PlainQuery::bindStored(int index, const QVariant& v) {
    sqlite3_stmt* st = st_.get();
    if (!v.isValid() || v.isNull()) {
        sqlite3_bind_null(st, index);
    } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        sqlite3_bind_double(st, index, v.toDouble());
    } else if (v.typeId() == QMetaType::QString) {
        bindText(index, v.toString());
    } else {
        sqlite3_bind_int64(st, index, v.toLongLong());
    }
}

void PlainQuery::bindNumber(int index, double value, const Column& column, const QString& table) {
    const HeldNumber held = heldNumber(column.type, value);
    if (held.fit != NumberFit::Fits) {
        bindStored(index, toStored(QVariant(value), column, table));
        return;
    }
    if (column.type == FieldType::Single || column.type == FieldType::Double)
        sqlite3_bind_double(st_.get(), index, held.value);
    else
        sqlite3_bind_int64(st_.get(), index, sqlite3_int64(held.value));
}

PlainTransaction::PlainTransaction(const PlainHandle& db) : db_(db) {
    if (sqlite3_exec(db_.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw engineError(db_.path(), db_.get());
}

PlainTransaction::~PlainTransaction() {
    if (!done_) sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void PlainTransaction::commit() {
    if (sqlite3_exec(db_.get(), "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) {
        done_ = true;
        return;
    }
    const Error failed = engineError(db_.path(), db_.get());
    throw failed;  // the destructor rolls back
}

std::string tableDeclaration(const PlainHandle& db, const QString& table) {
    PlainQuery st(db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?");
    st.bindText(1, table);
    if (!st.next()) return {};
    const EngineCell declaration = st.cell(0);
    return declaration.kind == EngineCell::Kind::Text ? declaration.text.toStdString()
                                                      : std::string();
}

void useUnitJournal(const PlainHandle& db) {
    if (sqlite3_exec(db.get(), "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL", nullptr,
                     nullptr, nullptr) != SQLITE_OK) {
        const Database check(db.path());
        throw engineError(db.path(), db.get());
    }
}

}  // namespace store

#include "store/table_reader.h"

#include <sqlite3.h>

#include <memory>
#include <vector>

#include "store/database.h"
#include "store/engine_error.h"
#include "store/error.h"
#include "store/plain_connection.h"
#include "store/table_scan.h"

namespace store {

namespace {

std::string selectOf(const QString& table, const QStringList& fields) {
    std::string sql = "SELECT rowid";
    for (const QString& f : fields) sql += ", " + quoted(f);
    return sql + " FROM " + quoted(table) + " ORDER BY rowid";
}

struct Finalizer {
    void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalizer>;

// A statement that could not be prepared on this file.
struct NotPrepared {};

Statement prepare(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        throw NotPrepared{};
    }
    return Statement(st);
}

// Opens one read transaction for the whole reading of the file: the engine then takes the
// file's lock and checks for a journal once, where reading the schema for the first statement
// and stepping it would each do so (a dozen system calls a file, for every unit of a run). The
// schema version is read before the schema, so that the schema is read inside the transaction.
// A file the engine cannot read is left as it was, for the statement to report.
void beginRead(sqlite3* db) {
    if (sqlite3_exec(db, "BEGIN; PRAGMA schema_version", nullptr, nullptr, nullptr) != SQLITE_OK &&
        !sqlite3_get_autocommit(db))
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

}  // namespace

QVariant variantOf(const FieldValue& v) {
    switch (v.kind) {
        case FieldValue::Kind::Whole:
            return QVariant(qlonglong(v.whole));
        case FieldValue::Kind::Real:
            return QVariant(v.real);
        case FieldValue::Kind::Text:
            return QVariant(QString::fromUtf8(v.text.data(), qsizetype(v.text.size())));
        default:
            return {};
    }
}

TableReader::TableReader(const QString& table, const QStringList& fields)
    : table_(table),
      fields_(fields),
      select_(selectOf(table, fields)),
      count_("SELECT count(*) FROM " + quoted(table)) {}

TableReader::~TableReader() = default;

// The statement with the names as the file's schema spells them; throws the messages of the
// table scan when a field or the table is missing, or the file cannot be opened.
std::string TableReader::spelledSelect(const QString& path) {
    Database db(path);
    const TableInfo& info = db.table(table_);
    QStringList spelled;
    for (const QString& f : fields_) spelled << info.columns[info.column(f)].name;
    return selectOf(info.name, spelled);
}

void TableReader::read(const QString& path, const Row& row,
                       const std::function<void(long long)>& countFirst) {
    const PlainConnection db = openPlain(path);
    sqlite3* raw = db.get();
    beginRead(raw);
    try {
        readFile(raw, path, row, countFirst);
    } catch (const NotPrepared&) {
        select_ = spelledSelect(path);
        try {
            readFile(raw, path, row, countFirst);
        } catch (const NotPrepared&) {
            throw engineError(path, raw);
        }
    }
}

void TableReader::readFile(sqlite3* db, const QString& path, const Row& row,
                           const std::function<void(long long)>& countFirst) {
    Statement select = prepare(db, select_);
    if (countFirst) {
        const Statement count = prepare(db, count_);
        if (sqlite3_step(count.get()) != SQLITE_ROW) throw engineError(path, db);
        countFirst(sqlite3_column_int64(count.get(), 0));
    }
    sqlite3_stmt* st = select.get();
    const int n = int(fields_.size());
    std::vector<FieldValue> values(n);
    int step;
    while ((step = sqlite3_step(st)) == SQLITE_ROW) {
        for (int i = 0; i < n; ++i) {
            FieldValue& v = values[i];
            switch (sqlite3_column_type(st, i + 1)) {
                case SQLITE_INTEGER:
                    v.kind = FieldValue::Kind::Whole;
                    v.whole = sqlite3_column_int64(st, i + 1);
                    break;
                case SQLITE_FLOAT:
                    v.kind = FieldValue::Kind::Real;
                    v.real = sqlite3_column_double(st, i + 1);
                    break;
                case SQLITE_NULL:
                    v.kind = FieldValue::Kind::Null;
                    break;
                default: {
                    v.kind = FieldValue::Kind::Text;
                    const auto* text =
                        reinterpret_cast<const char*>(sqlite3_column_text(st, i + 1));
                    v.text =
                        std::string_view(text ? text : "", size_t(sqlite3_column_bytes(st, i + 1)));
                }
            }
        }
        row(sqlite3_column_int64(st, 0), values.data());
    }
    if (step != SQLITE_DONE) throw engineError(path, db);
}

}  // namespace store

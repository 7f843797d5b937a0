#include "store/table_reader.h"

#include <sqlite3.h>

#include <QByteArray>
#include <memory>
#include <vector>

#include "store/database.h"
#include "store/engine_error.h"
#include "store/error.h"
#include "store/plain_connection.h"
#include "store/table_scan.h"

namespace store {

namespace {

// The name the file being read is attached under.
const std::string attached = "unidade";

std::string selectOf(const QString& table, const QStringList& fields) {
    std::string sql = "SELECT rowid";
    for (const QString& f : fields) sql += ", " + quoted(f);
    return sql + " FROM " + attached + "." + quoted(table) + " ORDER BY rowid";
}

using Statement = PlainStatement;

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
    const std::string begin = "BEGIN; PRAGMA " + attached + ".schema_version";
    if (sqlite3_exec(db, begin.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK &&
        !sqlite3_get_autocommit(db))
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

// Runs a statement prepared once (ATTACH, DETACH) and readies it for the next time.
int runAgain(sqlite3_stmt* st) {
    const int step = sqlite3_step(st);
    sqlite3_reset(st);
    return step;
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

double doubleOf(const FieldValue& v) {
    switch (v.kind) {
        case FieldValue::Kind::Whole:
            return double(v.whole);
        case FieldValue::Kind::Real:
            return v.real;
        case FieldValue::Kind::Text:
            return variantOf(v).toDouble();
        case FieldValue::Kind::Null:
            break;
    }
    return 0;
}

TableReader::TableReader(const QString& table, const QStringList& fields)
    : table_(table),
      fields_(fields),
      select_(selectOf(table, fields)),
      count_("SELECT count(*) FROM " + attached + "." + quoted(table)) {}

TableReader::~TableReader() = default;

// The files are read through one connection, made at the first file, to which each is attached
// in turn: a connection of its own for each file would register the engine's built-in
// extensions and their functions again (full-text search, R-trees …) and drop them when it
// closes, more work than reading a small unit takes. The connection opens no file of its own and
// may not create one, so that attaching a file that has gone does not make it; a file is
// attached for reading and writing, as every opening is (a journal a failed writer left behind
// is rolled back before anything is read), with a Database's wait for a file another program
// holds.
sqlite3* TableReader::host() {
    if (host_) return host_.get();
    sqlite3* raw = nullptr;
    const int opened =
        sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    PlainConnection db(raw);
    if (opened != SQLITE_OK) throw engineError(QStringLiteral(":memory:"), raw);
    sqlite3_busy_timeout(raw, 5000);
    // A field name in double quotes that the file lacks would otherwise be read as a text of that
    // name in every record; the statement then fails, and the missing field is told.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    sqlite3_stmt* attach = nullptr;
    sqlite3_stmt* detach = nullptr;
    sqlite3_prepare_v2(raw, ("ATTACH DATABASE ? AS " + attached).c_str(), -1, &attach, nullptr);
    attach_.reset(attach);
    sqlite3_prepare_v2(raw, ("DETACH DATABASE " + attached).c_str(), -1, &detach, nullptr);
    detach_.reset(detach);
    if (!attach_ || !detach_) throw engineError(QStringLiteral(":memory:"), raw);
    host_ = std::move(db);
    return host_.get();
}

// The statement with the names as the file's schema spells them; throws the messages of the
// table scan when a field or the table is missing, or the file cannot be opened.
std::string TableReader::spelledSelect(const QString& path) {
    Database db(path);
    QStringList spelled;
    try {
        const TableInfo& info = db.table(table_);
        for (const QString& f : fields_) spelled << info.columns[info.column(f)].name;
        return selectOf(info.name, spelled);
    } catch (const Error& e) {
        // Of the many files read, the one that lacks it.
        throw Error(e.message() + QStringLiteral(" Arquivo: %1.").arg(path));
    }
}

void TableReader::read(const QString& path, const Row& row,
                       const std::function<void(long long)>& countFirst) {
    sqlite3* raw = host();
    const QByteArray file = path.toUtf8();
    sqlite3_bind_text(attach_.get(), 1, file.constData(), int(file.size()), SQLITE_STATIC);
    const int opened = runAgain(attach_.get());
    sqlite3_clear_bindings(attach_.get());
    if (opened != SQLITE_DONE) {
        const Database check(path);  // throws the message naming the file
        throw engineError(path, raw);
    }
    // The file is let go however its reading ends: its read transaction first, then the file.
    struct Detach {
        sqlite3* db;
        sqlite3_stmt* detach;
        ~Detach() {
            if (!sqlite3_get_autocommit(db))
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            runAgain(detach);
        }
    } letGo{raw, detach_.get()};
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

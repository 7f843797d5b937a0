#include "store/table_reader.h"

#include <sqlite3.h>

#include <QByteArray>
#include <memory>
#include <vector>

#include "store/database.h"
#include "store/engine_error.h"
#include "store/error.h"
#include "store/plain_connection.h"
#include "store/record_lookup.h"
#include "store/table_scan.h"

namespace store {

namespace {

// The name the file being read is attached under.
const std::string attached = "unidade";

// The optional fields the file lacks are selected as null.
std::string selectOf(const QString& table, const QStringList& fields, const QStringList& optional,
                     unsigned present) {
    std::string sql = "SELECT rowid";
    for (const QString& f : fields) sql += ", " + quoted(f);
    for (int i = 0; i < optional.size(); ++i)
        sql += (present >> i & 1u) ? ", " + quoted(optional[i]) : std::string(", NULL");
    return sql + " FROM " + attached + "." + quoted(table) + " ORDER BY rowid";
}

// A reader tells the fields a file has in a few bits.
constexpr int optionalLimit = 8;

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

TableReader::TableReader(const QString& table, const QStringList& fields,
                         const QStringList& optionalFields)
    : table_(table),
      fields_(fields),
      optional_(optionalFields.mid(0, optionalLimit)),
      count_("SELECT count(*) FROM " + attached + "." + quoted(table)) {
    for (unsigned present = 0; present < 1u << optional_.size(); ++present)
        selects_.push_back(selectOf(table, fields_, optional_, present));
}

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
    if (!optional_.isEmpty()) {
        sqlite3_stmt* columns = nullptr;
        sqlite3_prepare_v2(raw,
                           ("SELECT name FROM pragma_table_info(?1, '" + attached + "')").c_str(),
                           -1, &columns, nullptr);
        columns_.reset(columns);
        if (!columns_) throw engineError(QStringLiteral(":memory:"), raw);
        const QByteArray table = table_.toUtf8();
        sqlite3_bind_text(columns, 1, table.constData(), int(table.size()), SQLITE_TRANSIENT);
    }
    host_ = std::move(db);
    return host_.get();
}

// Which optional fields the attached file's table has, by the engine's own matching of names
// (letter case aside in ASCII): a statement naming them all would be prepared on a file that has
// them, and the one naming none on every file.
unsigned TableReader::optionalPresent() {
    if (optional_.isEmpty()) return 0;
    sqlite3_stmt* st = columns_.get();
    unsigned present = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        const QString column = QString::fromUtf8(name ? name : "");
        for (int i = 0; i < optional_.size(); ++i)
            if (column.compare(optional_[i], Qt::CaseInsensitive) == 0) present |= 1u << i;
    }
    sqlite3_reset(st);
    return present;
}

// The statement with the names as the file's schema spells them; throws the messages of the
// table scan when a field or the table is missing, or the file cannot be opened.
std::string TableReader::spelledSelect(const QString& path, unsigned present) {
    Database db(path);
    QStringList spelled, optional;
    try {
        const TableInfo& info = db.table(table_);
        for (const QString& f : fields_) spelled << info.columns[info.column(f)].name;
        for (int i = 0; i < optional_.size(); ++i) {
            const int at = (present >> i & 1u) ? info.findColumn(optional_[i]) : -1;
            optional << (at >= 0 ? info.columns[size_t(at)].name : optional_[i]);
            if (at < 0) present &= ~(1u << i);
        }
        return selectOf(info.name, spelled, optional, present);
    } catch (const Error& e) {
        // Of the many files read, the one that lacks it.
        throw Error(e.message() + QStringLiteral(" Arquivo: %1.").arg(path));
    }
}

void TableReader::withAttached(const QString& path, const std::function<void(sqlite3*)>& use) {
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
    use(raw);
}

void TableReader::read(const QString& path, const Row& row,
                       const std::function<void(long long)>& countFirst) {
    withAttached(path, [&](sqlite3* raw) {
        const unsigned present = optionalPresent();
        std::string& select = selects_[present];
        try {
            readFile(raw, path, select, row, countFirst);
        } catch (const NotPrepared&) {
            select = spelledSelect(path, present);
            try {
                readFile(raw, path, select, row, countFirst);
            } catch (const NotPrepared&) {
                throw engineError(path, raw);
            }
        }
    });
}

long long TableReader::count(const QString& path) {
    long long n = 0;
    bool counted = false;
    withAttached(path, [&](sqlite3* raw) {
        try {
            const Statement count = prepare(raw, count_);
            if (sqlite3_step(count.get()) != SQLITE_ROW) throw engineError(path, raw);
            n = sqlite3_column_int64(count.get(), 0);
            counted = true;
        } catch (const NotPrepared&) {
        }
    });
    // What the lean path cannot take is counted as every other operation opens the file, with
    // its messages (the table missing).
    if (!counted) {
        Database db(path);
        n = recordCount(db, table_);
    }
    return n;
}

void TableReader::readFile(sqlite3* db, const QString& path, const std::string& selectSql,
                           const Row& row, const std::function<void(long long)>& countFirst) {
    Statement select = prepare(db, selectSql);
    if (countFirst) {
        const Statement count = prepare(db, count_);
        if (sqlite3_step(count.get()) != SQLITE_ROW) throw engineError(path, db);
        countFirst(sqlite3_column_int64(count.get(), 0));
    }
    sqlite3_stmt* st = select.get();
    const int n = int(fields_.size() + optional_.size());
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

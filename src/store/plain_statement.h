#pragma once

// The fast path of the bulk passes over a file (the recalculation of a unit's trees): one
// statement prepared on a plain connection, stepped and bound directly, with the fields as the
// engine holds them; a transaction of its own; the declaration of a table as the file's schema
// spells it, all through SQLite's C API (sqlite3_prepare_v2, sqlite3_step, sqlite3_bind_*). None
// of the schema reading and the statement cache of a Database.

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <string>

#include "store/database.h"
#include "store/plain_connection.h"

namespace store {

// The connection a bulk pass runs on, with the file's path for its messages: a plain
// connection, or the one a Database holds (inside the Database's own transaction).
class PlainHandle {
public:
    PlainHandle(const PlainConnection& db, const QString& path) : db_(db.get()), path_(path) {}
    explicit PlainHandle(Database& db);

    sqlite3* get() const { return db_; }
    const QString& path() const { return path_; }

private:
    sqlite3* db_;
    QString path_;
};

// A field of a record as the engine holds it (a number as a number, a text as a text), turned
// into what the record sets read (variantOf) only where a message needs it.
struct EngineCell {
    enum class Kind { Null, Whole, Number, Text, Blob };
    Kind kind = Kind::Null;
    double number = 0;  // also of a whole number
    qint64 whole = 0;
    QString text;
    QByteArray blob;

    bool isNumber() const { return kind == Kind::Whole || kind == Kind::Number; }
};

// The cell as the record sets give it.
QVariant variantOf(const EngineCell& c);

// One prepared statement. Every failure of SQLite throws the Error that names the file.
class PlainQuery {
public:
    PlainQuery(const PlainHandle& db, const std::string& sql);

    // Steps to the next record; false once there is none.
    bool next();
    // Runs a statement that gives no record (an UPDATE) once.
    void run();
    // Readies the statement to run again; the values bound stay.
    void reset();

    qint64 whole(int column) const;
    EngineCell cell(int column) const;

    void bindNull(int index);
    void bindWhole(int index, qint64 value);
    void bindText(int index, const QString& text);
    // A value as the record sets' conversion stores it (store::toStored gives null, a double,
    // a whole number or a text), bound as the record sets bind it.
    void bindStored(int index, const QVariant& value);
    // A number as a field of the column holds it, by the storage rule on the plain double. What
    // the rule does not take plainly (a text field, a number out of the field's range) goes
    // through the record sets' conversion, which stores it or refuses it with its own message.
    void bindNumber(int index, double value, const Column& column, const QString& table);

private:
    PlainHandle db_;
    PlainStatement st_;
};

// SQLite's `BEGIN IMMEDIATE` on the connection, rolled back unless committed; a file another
// program holds, a full disk and the like are told as a Database tells them.
class PlainTransaction {
public:
    explicit PlainTransaction(const PlainHandle& db);
    ~PlainTransaction();
    PlainTransaction(const PlainTransaction&) = delete;
    PlainTransaction& operator=(const PlainTransaction&) = delete;
    void commit();

private:
    PlainHandle db_;
    bool done_ = false;
};

// The declaration of the table in the file (sqlite_master's `sql`), as one statement reads it;
// empty when the file has no such table.
std::string tableDeclaration(const PlainHandle& db, const QString& table);

// The journal and the sync every writer of a unit file uses, as a Database sets them: SQLite's
// `PRAGMA journal_mode=DELETE` and `PRAGMA synchronous=FULL`, so that a committed pass is on
// disk. A file SQLite cannot take (an older Jet file, no database) is opened as a
// Database, which names the file and why.
void useUnitJournal(const PlainHandle& db);

}  // namespace store

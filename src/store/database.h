#pragma once

#include <QString>
#include <QVariant>
#include <map>
#include <memory>
#include <vector>

namespace SQLite {
class Database;
class Statement;
}  // namespace SQLite

namespace store {

// Declared column types carry the storage rules.
enum class FieldType { Text, Memo, Single, Double, Short, Long, Boolean };

struct Column {
    QString name;  // as the schema spells it
    FieldType type;
};

struct Index {
    QString name;              // logical name, e.g. "PrimaryKey" or "Código"
    QString sqlName;           // name in the file, "<table>.<logical name>"
    std::vector<int> columns;  // positions in the table's columns
};

struct TableInfo {
    QString name;  // as the schema spells it
    std::vector<Column> columns;
    std::vector<Index> indexes;

    // Position of a field matched without regard to letter case (accents' case included);
    // throws an Error naming the table and the field when there is none.
    int column(const QString& field) const;
    int findColumn(const QString& field) const;  // -1 when there is none
    const Index& index(const QString& logicalName) const;
};

// Same name for the program: letter case (accents included) does not matter.
bool sameName(const QString& a, const QString& b);

// Converts a value to what a column of the given type stores: single-precision fields are
// rounded to single precision, 16-bit and 32-bit fields range-checked. An empty value is null.
// Throws an Error naming `table` and the field when the value does not fit.
QVariant toStored(const QVariant& value, const Column& column, const QString& table);

// Sets the engine up for this program; called once at start-up, before any database is
// opened (the window's and the batch tool's main). The engine's count of its own memory is
// turned off: it takes a lock shared by every connection on each allocation, which the threads
// of a processing run would queue for, and nothing here reads it.
void startEngine();

class StatementLease;

// An open database file: shared, writable, journal DELETE, synchronous FULL.
// Opening a file that is not a SQLite database (an older Jet file, say) throws an Error naming it.
class Database {
public:
    explicit Database(const QString& path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& path() const { return path_; }
    // The table of that name (matched without regard to case); throws when there is none.
    const TableInfo& table(const QString& name);
    bool hasTable(const QString& name);
    QStringList tableNames();
    // Adds a column to a table of the file (declared type such as "SINGLE"), empty in every
    // record, and to what table() tells of it; a field given later by the program to a file
    // made before it existed.
    void addColumn(const QString& table, const QString& column, const QString& declaredType);

    // The most memory the engine keeps of the file's pages: the default suits large bulk
    // writes; a read that visits each page once or twice (a report) needs far less.
    void limitPageCache(int kibibytes);
    SQLite::Database& sqlite() { return *db_; }
    // A prepared statement of the handle's cache, reset, owned by the caller until the lease
    // goes; a second use of the same text meanwhile (a scan inside a scan of the same table)
    // gets a statement of its own.
    StatementLease statement(const std::string& sql);
    bool inTransaction() const { return inTransaction_; }

private:
    friend class Transaction;
    friend class StatementLease;
    QString path_;
    std::unique_ptr<SQLite::Database> db_;
    std::map<QString, TableInfo> tables_;  // keyed by the lower-case name
    std::map<std::string, std::unique_ptr<SQLite::Statement>> statements_;
    bool inTransaction_ = false;
    bool tablesLoaded_ = false;
    void loadTables();
};

// A statement lent by Database::statement(); it goes back to the handle's cache when the
// lease goes.
class StatementLease {
public:
    StatementLease(Database& db, std::string sql, std::unique_ptr<SQLite::Statement> statement);
    ~StatementLease();
    StatementLease(const StatementLease&) = delete;
    StatementLease& operator=(const StatementLease&) = delete;
    SQLite::Statement& operator*() const { return *statement_; }
    SQLite::Statement* operator->() const { return statement_.get(); }

private:
    Database& db_;
    std::string sql_;
    std::unique_ptr<SQLite::Statement> statement_;
};

// A bulk rewrite of one file: everything written through the database between construction
// and commit() is stored together; without commit() the destructor rolls it all back. One at a
// time per handle: a transaction begun inside another is refused (it could not roll back on
// its own).
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Database& db_;
    bool done_ = false;
};

// A value read from a column as the field holds it: a single-precision field gives a float, so
// that it shows as the single value it holds ("14,9", not "14,899999618530273"); its toDouble()
// is the stored double exactly.
QVariant heldValue(const QVariant& raw, FieldType type);

// SQL text of a quoted identifier.
std::string quoted(const QString& identifier);

}  // namespace store

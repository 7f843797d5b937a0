#pragma once

// The lean read of one table from many files of the same schema, as the bulk passes read the
// sample units: the statement's text is formed once for every file, each file is attached in turn
// to the reader's own connection without the schema read and the settings a Database makes (a
// read needs neither), and the values are handed over as the engine holds them, numbers as
// numbers and texts as their bytes.
//
// Whatever the lean path cannot take (a missing file, an older Jet file, a field spelt in
// another letter case, a missing field) is handed to Database and the table scan, so that the
// messages are the ones every other operation gives.
//
// Optional fields are those that files made by an older version lack (H_Est, added to a unit's
// table by a recalculation with height fits): read where the file has them, null where it has
// not, without a message.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "store/plain_connection.h"

struct sqlite3;
struct sqlite3_stmt;

namespace store {

// One value of a field as the engine holds it.
struct FieldValue {
    enum class Kind : unsigned char { Null, Whole, Real, Text };
    Kind kind = Kind::Null;
    long long whole = 0;
    double real = 0;
    std::string_view text;  // UTF-8 bytes, valid until the next record
};

// The value as the record sets give it (a whole number, a real, a text or null).
QVariant variantOf(const FieldValue& value);
// The value as a number, as QVariant::toDouble gives it for the record sets' value: 0 for null
// and for a text that is no number.
double doubleOf(const FieldValue& value);

class TableReader {
public:
    using Row = std::function<void(long long rowid, const FieldValue* values)>;

    // The values a row receives are those of `fields`, then those of `optionalFields`.
    TableReader(const QString& table, const QStringList& fields,
                const QStringList& optionalFields = {});
    ~TableReader();
    TableReader(const TableReader&) = delete;
    TableReader& operator=(const TableReader&) = delete;

    // Opens the file; `countFirst`, when given, receives the table's record count before the
    // first record is read (for a progress bar).
    void read(const QString& path, const Row& row,
              const std::function<void(long long)>& countFirst = {});

    // The number of records of the table in the file, without reading them.
    long long count(const QString& path);

private:
    // Declared first: the statements on it go before it.
    PlainConnection host_;
    PlainStatement attach_, detach_, columns_;
    QString table_;
    QStringList fields_, optional_;
    // By the optional fields the file has (bit i for optional field i), the statement with the
    // names as the last such file spelt them.
    std::vector<std::string> selects_;
    std::string count_;

    sqlite3* host();
    unsigned optionalPresent();
    // Attaches the file for `use` and lets it go afterwards, however `use` ends.
    void withAttached(const QString& path, const std::function<void(sqlite3*)>& use);
    void readFile(sqlite3* db, const QString& path, const std::string& select, const Row& row,
                  const std::function<void(long long)>& countFirst);
    std::string spelledSelect(const QString& path, unsigned present);
};

}  // namespace store

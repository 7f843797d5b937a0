#pragma once

// Reading databases kept in the older Access (Jet 3 and Jet 4) format, for the migration of
// populations made by an older installation. The file is opened read-only and never changed.
// Values come as the field holds them: yes/no a bool, byte/integer/long a whole number, single
// a float, double and currency a double, date/time a QDateTime (UTC, no time zone), text and
// memo a QString (line breaks kept), OLE and binary the bytes; a null field an invalid QVariant.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace store {

// Whether the first bytes of a file are those of a Jet (or later Access) database.
bool isJetHeader(const QByteArray& head);

enum class JetType {
    Boolean,
    Byte,
    Integer,  // 16 bits
    Long,     // 32 bits
    Currency,
    Single,
    Double,
    DateTime,
    Binary,
    Text,
    Ole,
    Memo,
    ReplicationId,
    Decimal,
    Other
};

// The Portuguese name of a Jet type, as Access shows it ("Sim/Não", "Data/Hora" …).
QString jetTypeName(JetType type);

struct JetField {
    QString name;
    JetType type;
};

struct JetTable {
    QString name;
    std::vector<JetField> fields;
    long long declaredRecords = 0;  // the count the table's definition keeps
};

class JetDatabase {
public:
    // Throws an Error naming the file when it is missing, not a Jet database, truncated or
    // unreadable.
    explicit JetDatabase(const QString& path);
    ~JetDatabase();
    JetDatabase(const JetDatabase&) = delete;
    JetDatabase& operator=(const JetDatabase&) = delete;

    const QString& path() const { return path_; }
    int jetVersion() const;  // 3 or 4 (4 also for later Access files)

    // The user tables, in the order of the file's catalog.
    const std::vector<JetTable>& tables() const { return tables_; }
    // The table of that name matched without regard to letter case; null when there is none.
    const JetTable* findTable(const QString& name) const;

    // Every record of the table in the file's order, the values in the order of its fields.
    // Throws an Error naming the file and the table when fewer records can be read than the
    // table declares (a truncated or damaged file).
    void readRecords(const JetTable& table,
                     const std::function<void(const std::vector<QVariant>& values)>& record);

private:
    struct Handle;
    QString path_;
    std::unique_ptr<Handle> handle_;
    std::vector<JetTable> tables_;
};

// A date/time of a Jet field as our text fields keep it: "dd/mm/aaaa", followed by " hh:mm"
// when the time is not midnight; a time without a day (Jet's day zero, 30/12/1899) as "hh:mm".
QString jetDateText(const QDateTime& value);

// A value read from a Jet field as text: a single as the shortest text that reads back as that
// single ("304.6", not the digits of its double), a date/time by jetDateText, yes/no as "Sim" or
// "Não", a number with the decimal point; null stays null.
QVariant jetValueText(const QVariant& value);

}  // namespace store

#pragma once

// The result files of a population opened together on one connection: calc.mdb, with
// calc_am.mdb, calc_fis.mdb, calc_ha.mdb and stat.mdb attached to it. One transaction on that
// connection rewrites all five files, and the engine commits them together: a failure anywhere
// (a refused tree, a full disk, a locked file) leaves every file as the previous run left it.

#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "store/database.h"

namespace SQLite {
class Statement;
}

namespace stats {

enum class ResultFile { Calc = 0, CalcAm, CalcFis, CalcHa, Stat };
inline constexpr int resultFileCount = 5;

// "calc.mdb", "calc_am.mdb", …
QString resultFileName(ResultFile file);

class ResultFiles {
public:
    // Opens the five files of the population folder; a missing file, or one that lacks a result
    // table, throws an Error naming it before anything is touched.
    explicit ResultFiles(const QString& populationFolder);
    ~ResultFiles();
    ResultFiles(const ResultFiles&) = delete;
    ResultFiles& operator=(const ResultFiles&) = delete;

    store::Database& database() { return *db_; }
    const QString& path(ResultFile file) const { return paths_[int(file)]; }
    const store::TableInfo& table(ResultFile file, const QString& name) const;
    // The table's name for SQL on this connection: schema and table, quoted.
    std::string sqlName(ResultFile file, const QString& name) const;

private:
    std::array<QString, resultFileCount> paths_;
    std::array<std::vector<store::TableInfo>, resultFileCount> tables_;
    std::unique_ptr<store::Database> db_;
};

// Adds records to one result table with a fixed list of fields. Each number is stored by the
// storage rule of its field (single precision for SINGLE fields, whole for LONG and SHORT ones,
// ranges checked); a number that the field cannot hold (NaN, infinity, out of range) throws an
// Error naming the field and the record.
class ResultTableWriter {
public:
    ResultTableWriter(ResultFiles& files, ResultFile file, const QString& table,
                      const QStringList& fields);
    ~ResultTableWriter();

    void removeAll();  // every record of the table

    // The values of the next record, by position in `fields`: every field of the list is set
    // before the first add(); a field not set again keeps the value of the record before.
    void setText(int field, const QString& text);
    void setNumber(int field, double value);
    void setNumbers(int first, const double* values, int count);  // fields first, first + 1, …
    void setNull(int field);
    void add();  // stores the record

private:
    ResultFiles& files_;
    QString path_;
    QString where_;  // "tabela 0 de calc.mdb", for messages
    std::vector<store::Column> columns_;
    std::unique_ptr<SQLite::Statement> insert_;
    std::string removeSql_;
    QString key_;  // the record being written, for messages
    struct Bound {
        bool set = false;
        double given = 0;  // as given to setNumber()
        double value = 0;  // as stored
    };
    std::vector<Bound> bound_;        // the numbers bound to the statement now
    std::vector<std::string> texts_;  // the bytes of the texts bound now (bound without copy)
    std::vector<bool> textBound_;     // whether texts_[field] is what the field has bound
    std::string scratch_;
};

}  // namespace stats

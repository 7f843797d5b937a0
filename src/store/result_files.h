#pragma once

// The result files of a population rewritten by a processing run: calc.mdb, calc_am.mdb,
// calc_fis.mdb, calc_ha.mdb, stat.mdb, estrutura.mdb, estratos.mdb, estoque.mdb and
// carbono.mdb. Each is rebuilt as a new file beside it ("calc.mdb.processando") with the schema
// and the untouched tables of the file it replaces, and only when every new file is complete and
// on disk do they replace the old ones together. A failure anywhere before that (a refused tree, a
// full disk, a locked file) removes the new files and leaves every result file as the previous run
// left it. The replacement itself is store::replaceTogether(): all old or all new, also across a
// crash.
//
// Building new files rather than rewriting the old ones in place spares the run the journal of
// every old page and the removal of every old record: the new files are written without a
// journal, since nothing of them is kept when the run fails.

#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <span>
#include <string>
#include <vector>

#include "store/database.h"
#include "store/population.h"

namespace SQLite {
class Database;
class Statement;
}  // namespace SQLite

namespace store {

// The fields of the population record (stat.mdb "1") after those of the two measures: the
// degrees of freedom t was read at and the t of every limit and sampling error of the run.
inline const QString studentDegreesField = QStringLiteral("GL_t");
inline const QString studentTField = QStringLiteral("t_Student");
// And the finite population: N, n / N and whether (1 − n / N) was applied (1) or not (0).
inline const QString populationUnitsField = QStringLiteral("N_UP");
inline const QString samplingFractionField = QStringLiteral("f_Amostral");
inline const QString finitePopulationField = QStringLiteral("Pop_Finita");

enum class ResultFile { Calc = 0, CalcAm, CalcFis, CalcHa, Stat, Structure, Strata, Stock, Carbon };
inline constexpr int resultFileCount = 9;

// "calc.mdb", "calc_am.mdb", …
QString resultFileName(ResultFile file);

// The name of the new file a run builds beside a result file ("calc.mdb.processando").
QString newResultPath(const QString& path);

class ResultFiles {
public:
    // Checks the result files of the population folder (a missing file, or one that lacks a
    // result table, throws an Error naming it before anything is touched) and creates their new
    // files, each with the schema of its file and with the records of the tables the run does
    // not rewrite. A population made before estrutura.mdb, estratos.mdb estoque.mdb or carbono.mdb
    // existed first receives it, empty, from the schema the program holds.
    //
    // With `parts` > 0, each of calc.mdb, calc_am.mdb and calc_fis.mdb can also have that many
    // parts, databases in memory that threads fill at the same time, each part by one thread:
    // the records of part 1, 2, … are appended in this order after those written on the file
    // itself (part 0), each part as soon as it and the parts before it are closed, the file's
    // own records included. stat.mdb can have `statisticsParts` parts of its own, filled and
    // appended the same way.
    explicit ResultFiles(const Population& population, int parts = 0, int statisticsParts = 0);
    // Without commit(), the new files are removed.
    ~ResultFiles();
    ResultFiles(const ResultFiles&) = delete;
    ResultFiles& operator=(const ResultFiles&) = delete;

    // The connection on the new file itself (part 0); the tables the run rewrites start empty.
    SQLite::Database& database(ResultFile file) { return *new_[int(file)]; }
    // The statement `sql` prepared on part `part` (> 0) of the file. It stays with the part's
    // database, which later parts of the file take again once it is appended, so that their
    // writers do not prepare it again.
    SQLite::Statement& partStatement(ResultFile file, int part, const std::string& sql);
    const QString& path(ResultFile file) const { return paths_[int(file)]; }
    const store::TableInfo& table(ResultFile file, const QString& name) const;

    // Creates part `part` (1 … parts) of calc.mdb, calc_am.mdb and calc_fis.mdb; different
    // parts can be created on different threads.
    void createParts(int part);
    // The part's records are complete: its databases are committed by the thread that filled
    // them, and kept for the append; nothing may write to them afterwards. Part 0: the records
    // written on the files' own connections are complete, and the parts may follow them; the
    // appends then use those connections, which nothing else may use meanwhile. A part closed
    // without being created holds no records.
    void closeParts(int part);
    // The same for one part of one file.
    void createPart(ResultFile file, int part);
    void closePart(ResultFile file, int part);
    // Appends to each new file, in their order, the parts closed so far that follow the ones
    // already appended. Any thread may call it while the others fill their parts; a file that
    // another thread is appending to, or that a part is being given, is left alone (the parts
    // not reached are appended by a later call, or by finish()), so the three files are appended
    // side by side.
    void appendClosedParts();
    // The same for one file, which is not being finished. Nothing is appended before the
    // file's own records are closed (part 0).
    void appendClosedParts(ResultFile file);

    // Completes the new file and writes it to disk: its parts appended, its indexes built. The
    // files can be finished side by side, each on one thread; nothing may write to the file
    // afterwards.
    void finish(ResultFile file);
    // Finishes every file not yet finished and puts them all in place of the old ones.
    void commit();

private:
    std::array<QString, resultFileCount> paths_;
    std::array<std::vector<store::TableInfo>, resultFileCount> tables_;
    std::array<std::unique_ptr<SQLite::Database>, resultFileCount> new_;
    // A part: a database in memory with the file's rewritten tables, on a connection that has
    // the new file attached, so that its records go into the file straight from it.
    struct Part;
    struct PartDeleter {
        void operator()(Part* part) const;
    };
    using PartHandle = std::unique_ptr<Part, PartDeleter>;
    std::array<std::vector<PartHandle>, resultFileCount> parts_;  // by part number, until appended
    // Parts appended and emptied, to be taken again by the next part of the file.
    std::array<std::vector<PartHandle>, resultFileCount> spare_;
    std::array<std::mutex, resultFileCount> sparing_;  // guards spare_
    // Held alone while parts go into a file; shared while parts are given the file.
    std::array<std::shared_mutex, resultFileCount> appending_;
    std::array<std::vector<std::string>, resultFileCount> tableSql_;  // rewritten tables
    std::array<std::vector<std::string>, resultFileCount> deferred_;  // their indexes, triggers
    std::array<bool, resultFileCount> finished_{};
    struct AddedColumn {
        QString table, name;
        std::string declaration;
    };
    // The fields an older file lacks, added to its new file.
    std::array<std::vector<AddedColumn>, resultFileCount> added_;
    // Per file and part (0: the file's own records), set by the thread that closes the part.
    std::array<std::unique_ptr<std::atomic<bool>[]>, resultFileCount> closed_;
    std::array<int, resultFileCount> appended_{};  // the parts already appended to each file
    bool committed_ = false;

    void probe(int file);
    void create(int file);
    std::string withAddedFields(SQLite::Database& db, int file, const QString& table,
                                const std::string& sql);
    void discard();
    void removeStaleParts();
    PartHandle openPart(int file);
    void attachNewFile(int file, Part& part);
    void closeSpareParts(int file);
    void commitOwnRecords(int file);
    // Appends the closed parts that follow those already appended; with `all`, every part,
    // which must all be closed. Whether any was appended.
    bool appendParts(int file, bool all);
};

// A number of a record whose numbers are mostly 0: its place among the fields it is set with
// (see ResultTableWriter::setNumbersAt), and its value.
struct PlacedNumber {
    int offset = 0;
    double value = 0;
};

// Adds records to one result table with a fixed list of fields. Each number is stored by the
// storage rule of its field (single precision for SINGLE fields, whole for LONG and SHORT ones,
// ranges checked); a number that the field cannot hold (NaN, infinity, out of range) throws an
// Error naming the field and the record.
class ResultTableWriter {
public:
    // A writer on the new file (part 0) or on one of its parts.
    ResultTableWriter(ResultFiles& files, ResultFile file, const QString& table,
                      const QStringList& fields, int part = 0);
    ~ResultTableWriter();

    // The values of the next record, by position in `fields`. A field not set for a record is
    // stored as 0 when it holds numbers, null otherwise: nothing is carried over from the
    // record before.
    void setText(int field, QStringView text);
    void setText(int field, const QString& text) { setText(field, QStringView(text)); }
    void setNumber(int field, double value);
    void setNumbers(int first, const double* values, int count);  // fields first, first + 1, …
    // Fields first … first + count - 1: the numbers given, in the order of their offsets, and 0
    // in the others.
    void setNumbersAt(int first, int count, std::span<const PlacedNumber> numbers);
    void setNull(int field);
    void add();  // stores the record

private:
    QString path_;
    QString where_;  // "tabela 0 de calc.mdb", for messages
    std::vector<store::Column> columns_;
    std::unique_ptr<SQLite::Statement> own_;  // on the new file; a part keeps its own
    SQLite::Statement* insert_ = nullptr;
    QString key() const;  // of the record being written, for messages
    struct Bound {
        bool set = false;
        double given = 0;  // as given to setNumber()
        double value = 0;  // as stored
    };
    std::vector<Bound> bound_;        // the numbers bound to the statement now
    std::vector<std::string> texts_;  // the bytes of the texts bound now (bound without copy)
    std::vector<bool> textBound_;     // whether texts_[field] is what the field has bound
    std::vector<bool> given_;         // whether the field was set for the record being written
    std::string scratch_;
};

}  // namespace store

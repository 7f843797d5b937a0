#include "store/result_files.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <latch>
#include <utility>

#include "concurrency/task.h"
#include "concurrency/worker_threads.h"
#include "store/error.h"
#include "store/file_replacement.h"
#include "store/link_guard.h"
#include "store/population_db.h"
#include "store/schema_file.h"
#include "store/sql_values.h"
#include "store/storage_rules.h"

// The threads and processors of a run (concurrency/).
using concurrency::Task;
using concurrency::usableProcessors;

namespace store {

namespace {

namespace fs = std::filesystem;

struct FileLayout {
    const char* name;
    std::vector<const char*> tables;  // the tables a run rewrites
};

const FileLayout& layoutOf(ResultFile file) {
    static const std::array<FileLayout, resultFileCount> layouts{{
        {"calc.mdb", {"0"}},
        {"calc_am.mdb", {"0", "1"}},
        {"calc_fis.mdb", {"0"}},
        {"calc_ha.mdb", {"0"}},
        {"stat.mdb", {"0", "1", "2", "3", "4"}},
        {"estrutura.mdb", {"Fitossociologia", "Diversidade", "Distribuicao", "Suficiencia"}},
        {"estratos.mdb", {"Estratos", "Estratificada", "Alocacao", "Especies_Estratificada"}},
        {"estoque.mdb", {"Estoque"}},
        {"carbono.mdb", {"Carbono", "Subparcelas", "Calculo", "Estratos"}},
    }};
    return layouts[int(file)];
}

// Fields a run writes that the result tables of a population made by an older version of the
// program lack. The new file is given them (with the field's default in the records it keeps),
// so that such a population is processed without being made again.
struct AddedField {
    ResultFile file;
    const char* table;
    const QString& name;
    const char* declaration;
    store::FieldType type;
};

// The frequency by cluster of the phytosociology and the mixing quotient of the diversity.
const QString clusterFrequencyField = QStringLiteral("FA_UP");
const QString clusterRelativeFrequencyField = QStringLiteral("FR_UP");
const QString mixingQuotientField = QStringLiteral("QM");

const std::vector<AddedField>& addedFields() {
    static const std::vector<AddedField> fields{
        {ResultFile::Stat, "1", studentDegreesField, "LONG NOT NULL DEFAULT 0",
         store::FieldType::Long},
        {ResultFile::Stat, "1", studentTField, "SINGLE NOT NULL DEFAULT 0",
         store::FieldType::Single},
        {ResultFile::Stat, "1", populationUnitsField, "DOUBLE NOT NULL DEFAULT 0",
         store::FieldType::Double},
        {ResultFile::Stat, "1", samplingFractionField, "DOUBLE NOT NULL DEFAULT 0",
         store::FieldType::Double},
        {ResultFile::Stat, "1", finitePopulationField, "BOOLEAN NOT NULL DEFAULT 0",
         store::FieldType::Boolean},
        {ResultFile::Structure, "Fitossociologia", clusterFrequencyField,
         "DOUBLE NOT NULL DEFAULT 0", store::FieldType::Double},
        {ResultFile::Structure, "Fitossociologia", clusterRelativeFrequencyField,
         "DOUBLE NOT NULL DEFAULT 0", store::FieldType::Double},
        {ResultFile::Structure, "Diversidade", mixingQuotientField, "DOUBLE NOT NULL DEFAULT 0",
         store::FieldType::Double},
    };
    return fields;
}

// The page cache of a new file while the run fills it, in KiB as PRAGMA cache_size takes it.
// The file has no journal, so pages beyond the cache simply go to the file; the cache also
// bounds the memory each thread that sorts an index uses.
std::string cacheOf(ResultFile file) {
    switch (file) {
        case ResultFile::Calc:
        case ResultFile::CalcFis:
        case ResultFile::Stat:
            return "-4096";
        default:
            return "-2048";
    }
}

fs::path fsPath(const QString& path) {
    return fs::path(path.toStdString());
}

std::string pragmaOf(SQLite::Database& db, const std::string& pragma) {
    SQLite::Statement st(db, "PRAGMA " + pragma);
    return st.executeStep() ? st.getColumn(0).getString() : std::string();
}

// The files whose records the threads of a run write side by side, unit after unit.
bool hasUnitParts(ResultFile file) {
    return file == ResultFile::Calc || file == ResultFile::CalcAm || file == ResultFile::CalcFis;
}

bool rewritten(ResultFile file, const QString& table) {
    for (const char* t : layoutOf(file).tables)
        if (store::sameName(QString::fromLatin1(t), table)) return true;
    return false;
}

// The schema of a result file that populations made before it existed lack, taken into the
// program; nothing for the files every population has.
const char* providedSchema(ResultFile file) {
    static const char* const structure =
#include "store/estrutura_schema.inc"
        ;
    static const char* const strata =
#include "store/estratos_schema.inc"
        ;
    static const char* const stock =
#include "store/estoque_schema.inc"
        ;
    static const char* const carbon =
#include "store/carbono_schema.inc"
        ;
    switch (file) {
        case ResultFile::Structure:
            return structure;
        case ResultFile::Stock:
            return stock;
        case ResultFile::Strata:
            return strata;
        case ResultFile::Carbon:
            return carbon;
        default:
            return nullptr;
    }
}

}  // namespace

QString resultFileName(ResultFile file) {
    return QString::fromLatin1(layoutOf(file).name);
}

QString newResultPath(const QString& path) {
    return store::newFilePath(path);
}

ResultFiles::ResultFiles(const Population& population, int parts, int statisticsParts) {
    for (int i = 0; i < resultFileCount; ++i) {
        paths_[i] = population.fileToWrite(QString::fromLatin1(layoutOf(ResultFile(i)).name));
        const int count = hasUnitParts(ResultFile(i))         ? parts
                          : ResultFile(i) == ResultFile::Stat ? statisticsParts
                                                              : 0;
        parts_[i].resize(size_t(count));
        closed_[i] = std::make_unique<std::atomic<bool>[]>(size_t(count) + 1);
        for (int k = 0; k <= count; ++k) closed_[i][k] = false;
    }
    // Each file is checked and its new file created on a thread of its own: they share nothing.
    // The files that a population made before them existed receives here (estrutura.mdb,
    // estratos.mdb, estoque.mdb, carbono.mdb) wait until the others are found sound: a population
    // that lacks one of those is left as it was.
    std::exception_ptr failure;
    {
        int kept = 0;
        for (int i = 0; i < resultFileCount; ++i)
            if (!providedSchema(ResultFile(i))) ++kept;
        std::latch checked(kept);
        std::atomic<bool> unsound{false};
        std::vector<Task> tasks;
        try {
            for (int i = 0; i < resultFileCount; ++i)
                tasks.emplace_back([&, i] {
                    if (const char* schema = providedSchema(ResultFile(i))) {
                        checked.wait();
                        if (unsound) return;
                        store::provideSchemaFile(paths_[i], schema);
                        store::provideSchemaTables(paths_[i], schema);  // a table added later
                        probe(i);
                    } else {
                        try {
                            probe(i);
                        } catch (...) {
                            unsound = true;
                            checked.count_down();
                            throw;
                        }
                        checked.count_down();
                    }
                    create(i);
                    store::engineStep(paths_[i], [&] { new_[i]->exec("BEGIN"); });
                });
            tasks.emplace_back([this] { removeStaleParts(); });
        } catch (...) {
            failure = std::current_exception();
        }
        // The first failure in the order of the files is the one told.
        for (Task& task : tasks) {
            try {
                task.get();
            } catch (...) {
                if (!failure) failure = std::current_exception();
            }
        }
    }
    if (failure) {
        discard();
        std::rethrow_exception(failure);
    }
}

// The file is opened on its own: that checks it is a database of this program (an interrupted
// write of its own is rolled back then) and reads its tables' declared types; a missing file,
// or one that lacks a result table, throws an Error naming it.
void ResultFiles::probe(int file) {
    store::Database probe(paths_[file]);
    for (const char* t : layoutOf(ResultFile(file)).tables)
        tables_[file].push_back(probe.table(QString::fromLatin1(t)));
    for (const AddedField& f : addedFields())
        for (store::TableInfo& info : tables_[file])
            if (int(f.file) == file && store::sameName(info.name, QString::fromLatin1(f.table)) &&
                info.findColumn(f.name) < 0) {
                info.columns.push_back({f.name, f.type});
                added_[file].push_back({info.name, f.name, f.declaration});
            }
}

ResultFiles::~ResultFiles() {
    if (!committed_) discard();
}

// Part files on disk ("calc.mdb.parte7") belong to no run: parts live in memory, and such a file
// is what an older version of the program left when it was killed while filling it. Nothing
// else would remove them.
void ResultFiles::removeStaleParts() {
    // One listing of the folder, which holds a file per unit.
    const QDir folder = QFileInfo(paths_[0]).absoluteDir();
    const QStringList stale =
        folder.entryList({QStringLiteral("*.parte*")}, QDir::Files | QDir::System);
    for (int i = 0; i < resultFileCount; ++i) {
        if (!hasUnitParts(ResultFile(i))) continue;
        const QString prefix = QFileInfo(paths_[i]).fileName() + QStringLiteral(".parte");
        for (const QString& name : stale)
            if (name.startsWith(prefix)) QFile::remove(folder.filePath(name));
    }
}

void ResultFiles::create(int file) {
    const QString& path = paths_[file];
    const QString target = newResultPath(path);
    QFile::remove(target);  // left by a run that was cut off
    store::engineStep(path, [&] {
        auto db = std::make_unique<SQLite::Database>(
            target.toStdString(),
            SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_NOMUTEX);
        new_[file] = nullptr;
        // The parts' connections write to the file too, one after another; one waits for
        // another's commit rather than fail.
        db->setBusyTimeout(5000);
        SQLite::Statement attach(*db, "ATTACH DATABASE ? AS anterior");
        attach.bind(1, path.toStdString());
        attach.exec();
        // The file's own format: page size, vacuum mode, version stamps. The stamps are the
        // file's first write: it goes without a journal and unsynced, as everything until the
        // run's own synced commit.
        for (const char* setting : {"page_size", "auto_vacuum"})
            db->exec(std::string("PRAGMA main.") + setting + "='" +
                     pragmaOf(*db, std::string("anterior.") + setting) + "'");
        db->exec("PRAGMA main.journal_mode=OFF");
        db->exec("PRAGMA main.synchronous=OFF");
        for (const char* stamp : {"user_version", "application_id"})
            db->exec(std::string("PRAGMA main.") + stamp + "=" +
                     pragmaOf(*db, std::string("anterior.") + stamp));
        db->exec("PRAGMA main.cache_size=" + cacheOf(ResultFile(file)));

        db->exec("BEGIN");
        SQLite::Statement schema(*db,
                                 "SELECT type, name, tbl_name, sql FROM anterior.sqlite_master "
                                 "WHERE sql IS NOT NULL AND substr(name, 1, 7) <> 'sqlite_' "
                                 "ORDER BY rowid");
        std::vector<std::string> kept;
        while (schema.executeStep()) {
            const std::string type = schema.getColumn(0).getString();
            const QString table = QString::fromUtf8(schema.getColumn(2).getText());
            const std::string sql = schema.getColumn(3).getString();
            if (type == "table") {
                db->exec(sql);
                if (rewritten(ResultFile(file), table))
                    tableSql_[file].push_back(withAddedFields(*db, file, table, sql));
                else
                    kept.push_back(store::quoted(table));
            } else if (rewritten(ResultFile(file), table)) {
                // The indexes of a rewritten table are built once its records are all in: a
                // worker's records are then appended as they are, in their order.
                deferred_[file].push_back(sql);
            } else {
                db->exec(sql);
            }
        }
        schema.reset();
        for (const std::string& table : kept)
            db->exec("INSERT INTO main." + table + " SELECT * FROM anterior." + table);
        // The counters of AUTOINCREMENT tables go on from where they were.
        if (db->tableExists("sqlite_sequence")) {
            SQLite::Statement has(*db,
                                  "SELECT 1 FROM anterior.sqlite_master WHERE name = "
                                  "'sqlite_sequence'");
            if (has.executeStep())
                db->exec("INSERT INTO main.sqlite_sequence SELECT * FROM anterior.sqlite_sequence");
        }
        db->exec("COMMIT");
        db->exec("DETACH DATABASE anterior");
        fs::permissions(fsPath(target), fs::status(fsPath(path)).permissions());
        new_[file] = std::move(db);
    });
}

std::string ResultFiles::withAddedFields(SQLite::Database& db, int file, const QString& table,
                                         const std::string& sql) {
    bool altered = false;
    for (const AddedColumn& c : added_[file]) {
        if (!store::sameName(c.table, table)) continue;
        db.exec("ALTER TABLE main." + store::quoted(table) + " ADD COLUMN " +
                store::quoted(c.name) + " " + c.declaration);
        altered = true;
    }
    if (!altered) return sql;
    SQLite::Statement now(db,
                          "SELECT sql FROM main.sqlite_master WHERE type = 'table' AND name = ?");
    now.bind(1, table.toStdString());
    return now.executeStep() ? now.getColumn(0).getString() : sql;
}

struct ResultFiles::Part {
    std::unique_ptr<SQLite::Database> db;
    // Per rewritten table: its records appended to the new file, and the table emptied when the
    // part is taken again.
    std::vector<std::unique_ptr<SQLite::Statement>> appends, clears;
    // The writers' statements, by their text.
    std::vector<std::pair<std::string, std::unique_ptr<SQLite::Statement>>> statements;
};

void ResultFiles::PartDeleter::operator()(Part* part) const {
    delete part;
}

SQLite::Statement& ResultFiles::partStatement(ResultFile file, int part, const std::string& sql) {
    Part& p = *parts_[int(file)][part - 1];
    for (const auto& [text, statement] : p.statements)
        if (text == sql) return *statement;
    p.statements.emplace_back(sql, std::make_unique<SQLite::Statement>(*p.db, sql));
    return *p.statements.back().second;
}

// A part lives only while the run does, and in memory: its pages never go through the file
// system. Once appended it is emptied and taken again, so that a run opens few of them however
// many units it has.
ResultFiles::PartHandle ResultFiles::openPart(int i) {
    PartHandle p(new Part);
    p->db = std::make_unique<SQLite::Database>(
        ":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_NOMUTEX);
    SQLite::Database& db = *p->db;
    // The append copies the records one by one, whatever the size of the pages that hold them:
    // the largest pages make a part quicker to read, on the append that the other threads wait
    // for, at the price of some memory (at least a page for each table of each part).
    db.exec("PRAGMA page_size=65536");
    db.exec("PRAGMA journal_mode=OFF");
    // SQLite may be built to overwrite every record it deletes (`PRAGMA secure_delete`); a
    // part's records, emptied once they are in the file, are in memory only and need not be.
    db.exec("PRAGMA secure_delete=OFF");
    for (const std::string& sql : tableSql_[i]) db.exec(sql);
    return p;
}

// The part's connection is given the new file while nothing is written to it (reading the
// file's schema then waits on no other connection's write): when the part is made, if the file's
// own records are complete and no part is being appended then (other parts may be given the file
// at the same time), or else at its first append. The file's own connection holds the file
// while it writes more records than its cache keeps, until it commits them. It writes to the file
// as the file's own connection does (no journal, not synced), with statements prepared once.
void ResultFiles::attachNewFile(int i, Part& p) {
    if (!p.appends.empty()) return;
    SQLite::Database& db = *p.db;
    db.setBusyTimeout(5000);
    SQLite::Statement attach(db, "ATTACH DATABASE ? AS destino");
    attach.bind(1, newResultPath(paths_[i]).toStdString());
    attach.exec();
    db.exec("PRAGMA destino.journal_mode=OFF");
    db.exec("PRAGMA destino.synchronous=OFF");
    // An append adds records at the end of the file's tables: it changes few pages more than
    // once, and what another connection wrote since makes the cache stale anyway.
    db.exec("PRAGMA destino.cache_size=32");
    for (const store::TableInfo& t : tables_[i]) {
        const std::string table = store::quoted(t.name);
        // SQLite's INSERT … SELECT copies the part's records as they are, with the row numbers
        // that follow.
        p.appends.push_back(std::make_unique<SQLite::Statement>(
            db, "INSERT INTO destino." + table + " SELECT * FROM main." + table));
        p.clears.push_back(std::make_unique<SQLite::Statement>(db, "DELETE FROM main." + table));
    }
}

void ResultFiles::createParts(int part) {
    for (int i = 0; i < resultFileCount; ++i)
        if (hasUnitParts(ResultFile(i))) createPart(ResultFile(i), part);
}

namespace {

void runEach(const std::vector<std::unique_ptr<SQLite::Statement>>& statements) {
    for (const auto& st : statements) {
        st->exec();
        st->reset();
    }
}

}  // namespace

void ResultFiles::createPart(ResultFile file, int part) {
    const int i = int(file);
    PartHandle p;
    {
        const std::lock_guard<std::mutex> lock(sparing_[i]);
        if (!spare_[i].empty()) {
            p = std::move(spare_[i].back());
            spare_[i].pop_back();
        }
    }
    store::engineStep(paths_[i], [&] {
        const bool appended = bool(p);
        if (!p) p = openPart(i);
        if (const std::shared_lock<std::shared_mutex> lock(appending_[i], std::try_to_lock);
            lock.owns_lock() && closed_[i][0].load())
            attachNewFile(i, *p);
        p->db->exec("BEGIN");
        // A part taken again still holds the records it gave the file: they are removed here,
        // by the thread that fills it, rather than by the append, which others wait for.
        if (appended) runEach(p->clears);
    });
    parts_[i][part - 1] = std::move(p);
}

void ResultFiles::closeParts(int part) {
    for (int i = 0; i < resultFileCount; ++i)
        if (hasUnitParts(ResultFile(i))) closePart(ResultFile(i), part);
}

void ResultFiles::closePart(ResultFile file, int part) {
    const int i = int(file);
    store::engineStep(paths_[i], [&] {
        if (part > 0) {
            if (parts_[i][part - 1]) parts_[i][part - 1]->db->exec("COMMIT");
        } else {
            commitOwnRecords(i);
        }
    });
    // An append that starts now sees the part closed, or the thread that closed it appends it.
    closed_[i][part].store(true);
}

void ResultFiles::appendClosedParts() {
    for (int i = 0; i < resultFileCount; ++i)
        if (!parts_[i].empty()) appendClosedParts(ResultFile(i));
}

void ResultFiles::appendClosedParts(ResultFile file) {
    const int i = int(file);
    bool appended = false;
    if (const std::unique_lock<std::shared_mutex> lock(appending_[i], std::try_to_lock);
        lock.owns_lock())
        appended = appendParts(i, false);
    // The records appended go to disk while the run goes on; the next append need not wait.
    if (appended) store::startWriteback(newResultPath(paths_[i]));
}

bool ResultFiles::appendParts(int i, bool all) {
    const int parts = int(parts_[i].size());
    const int before = appended_[i];
    // The parts follow the records written on the file's own connection.
    if (!all && !closed_[i][0].load()) return false;
    store::engineStep(paths_[i], [&] {
        for (int& k = appended_[i]; k < parts; ++k) {
            if (!all && !closed_[i][k + 1].load()) return;
            if (!parts_[i][k]) continue;  // closed without being made: empty
            // Where the file's own records were not closed (they are when all the parts are
            // appended at the end), they are committed first, as closing them does.
            commitOwnRecords(i);
            Part& p = *parts_[i][k];
            attachNewFile(i, p);
            p.db->exec("BEGIN");
            runEach(p.appends);
            p.db->exec("COMMIT");
            PartHandle appended = std::move(parts_[i][k]);
            const std::lock_guard<std::mutex> lock(sparing_[i]);
            spare_[i].push_back(std::move(appended));
        }
    });
    return appended_[i] > before;
}

// What the file's own connection wrote goes to the file (no journal, not yet synced: the commit
// only hands its pages over), so that the parts' connections can read and write the file after
// it.
void ResultFiles::commitOwnRecords(int i) {
    SQLite::Database& db = *new_[i];
    if (sqlite3_get_autocommit(db.getHandle()) == 0) db.exec("COMMIT");
}

void ResultFiles::closeSpareParts(int i) {
    parts_[i].clear();
    const std::lock_guard<std::mutex> lock(sparing_[i]);
    spare_[i].clear();
}

void ResultFiles::discard() {
    for (int i = 0; i < resultFileCount; ++i) {
        closeSpareParts(i);
        new_[i].reset();
        if (!paths_[i].isEmpty()) QFile::remove(newResultPath(paths_[i]));
    }
}

void ResultFiles::finish(ResultFile file) {
    const int i = int(file);
    if (finished_[i]) return;
    {
        const std::lock_guard<std::shared_mutex> lock(appending_[i]);
        appendParts(i, true);
    }
    // The parts' connections go before the indexes change the file's schema.
    closeSpareParts(i);
    SQLite::Database& db = *new_[i];
    // Every record is in the file now (it has no journal to keep: a failure from here on
    // discards it). What is not yet on disk goes there while the indexes are built, rather than
    // all at the synced commit that follows them.
    store::engineStep(paths_[i], [&] { commitOwnRecords(i); });
    store::startWriteback(newResultPath(paths_[i]));
    store::engineStep(paths_[i], [&] {
        db.exec("PRAGMA main.synchronous=FULL");  // the commit writes the file to disk
        // SQLite sorts the keys of an index in runs of the page cache's size (`PRAGMA
        // cache_size`) and merges them through temporary files (its memory store of such runs
        // merges slower); small runs sort fastest. With processors to spare, SQLite's `PRAGMA
        // threads` has helper threads sort the runs side by side, each into a file of its own,
        // where the file is large enough (64 MiB) for the helpers to save more than they cost.
        // On one or two processors, which the run's other steps keep busy meanwhile, one thread
        // sorts them into a single file (the times by file size: docs/desempenho.md).
        constexpr long long helpedFrom = 64ll << 20;  // bytes
        const long long bytes = std::stoll(pragmaOf(db, "main.page_count")) *
                                std::stoll(pragmaOf(db, "main.page_size"));
        const int processors = usableProcessors();
        const int helpers = processors > 2 && bytes >= helpedFrom ? std::min(8, processors - 1) : 0;
        db.exec("PRAGMA threads=" + std::to_string(helpers));
        db.exec("PRAGMA cache_size=-1024");
        db.exec("BEGIN");
        for (const std::string& sql : deferred_[i]) db.exec(sql);
        db.exec("COMMIT");
    });
    finished_[i] = true;
}

void ResultFiles::commit() {
    for (int i = 0; i < resultFileCount; ++i) finish(ResultFile(i));
    const QStringList targets(paths_.begin(), paths_.end());
    try {
        store::replaceTogether(targets);
    } catch (const store::Error&) {
        // A replacement left pending keeps its new files for the next opening to finish;
        // otherwise the destructor removes them, once the run's writers are gone.
        if (store::hasPendingReplacement(QFileInfo(paths_[0]).absolutePath())) committed_ = true;
        throw;
    }
    committed_ = true;
}

const store::TableInfo& ResultFiles::table(ResultFile file, const QString& name) const {
    for (const store::TableInfo& t : tables_[int(file)])
        if (store::sameName(t.name, name)) return t;
    throw store::Error(
        QStringLiteral("A tabela \"%1\" não existe no arquivo %2.").arg(name, paths_[int(file)]));
}

ResultTableWriter::ResultTableWriter(ResultFiles& files, ResultFile file, const QString& table,
                                     const QStringList& fields, int part)
    : path_(files.path(file)),
      where_(QStringLiteral("tabela %1 de %2").arg(table, resultFileName(file))) {
    const store::TableInfo& info = files.table(file, table);
    std::string names, marks;
    // The fields mostly come in the table's own order: each is first looked for after the one
    // before.
    size_t next = 0;
    for (const QString& f : fields) {
        const size_t c = next < info.columns.size() && store::sameName(info.columns[next].name, f)
                             ? next
                             : size_t(info.column(f));
        next = c + 1;
        columns_.push_back(info.columns[c]);
        names += (names.empty() ? "" : ", ") + store::quoted(columns_.back().name);
        marks += marks.empty() ? "?" : ", ?";
    }
    bound_.resize(columns_.size());
    texts_.resize(columns_.size());
    textBound_.assign(columns_.size(), false);
    given_.assign(columns_.size(), false);
    const std::string sql =
        "INSERT INTO main." + store::quoted(info.name) + " (" + names + ") VALUES (" + marks + ")";
    store::engineStep(path_, [&] {
        if (part > 0) {
            insert_ = &files.partStatement(file, part, sql);
        } else {
            own_ = std::make_unique<SQLite::Statement>(files.database(file), sql);
            insert_ = own_.get();
        }
    });
}

ResultTableWriter::~ResultTableWriter() {
    // A part's statement goes on to the part's next writer, bound to none of this one's texts.
    if (insert_ && !own_) {
        insert_->tryReset();
        try {
            insert_->clearBindings();
        } catch (const SQLite::Exception&) {
            // sqlite3_clear_bindings() does not fail.
        }
    }
}

namespace {

// The UTF-8 bytes of the text into `out`, whose storage is reused from record to record: the
// keys and names are nearly always plain ASCII.
void utf8Into(QStringView text, std::string& out) {
    out.clear();
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) {
            const QByteArray bytes = text.toUtf8();
            out.assign(bytes.constData(), size_t(bytes.size()));
            return;
        }
        out.push_back(char(c.unicode()));
    }
}

}  // namespace

void ResultTableWriter::setText(int field, QStringView text) {
    given_[field] = true;
    bound_[field].set = false;
    // The parameter points at the writer's own copy of the bytes; a text equal to the one
    // bound (the name of most records) is not bound again.
    std::string& bytes = texts_[field];
    utf8Into(text, scratch_);
    if (textBound_[field] && scratch_ == bytes) return;
    bytes.swap(scratch_);
    textBound_[field] = true;
    insert_->bindNoCopy(field + 1, bytes);
}

void ResultTableWriter::setNumber(int field, double value) {
    given_[field] = true;
    const store::Column& column = columns_[field];
    // The storage rules of store/storage_rules.h on the double itself; a value that does not fit
    // is handed to store::toStored, which names the field and the reason.
    const auto refuse = [&]() -> store::Error {
        try {
            store::toStored(QVariant(value), column, where_);
        } catch (const store::Error& e) {
            return store::Error(QStringLiteral("%1 Registro \"%2\".").arg(e.message(), key()));
        }
        return store::Error(QStringLiteral("O valor %1 não cabe no campo \"%2\" da %3 (registro "
                                           "\"%4\").")
                                .arg(value)
                                .arg(column.name, where_, key()));
    };
    const store::HeldNumber held = store::heldNumber(column.type, value);
    if (held.fit == store::NumberFit::AsText) {
        bound_[field].set = false;
        setText(field, store::numberText(value));
        return;
    }
    if (held.fit != store::NumberFit::Fits) throw refuse();
    const double stored = held.value;
    // Most accumulators of a record are 0, as in the record before: a parameter keeps its value
    // from one record to the next and is bound again only when the value changes.
    Bound& last = bound_[field];
    const bool same = last.set && std::memcmp(&last.value, &stored, sizeof stored) == 0;
    last = {true, value, stored};
    if (same) return;
    textBound_[field] = false;
    // A whole number is bound as an integer: the column stores it the same way (a number field
    // keeps a whole real as an integer, a DOUBLE field converts it back), without the
    // conversion a real would go through.
    if (stored == std::floor(stored) && std::fabs(stored) < 9007199254740992.0 &&
        !(stored == 0 && std::signbit(stored)))
        insert_->bind(field + 1, static_cast<int64_t>(stored));
    else
        insert_->bind(field + 1, stored);
}

void ResultTableWriter::setNumbers(int first, const double* values, int count) {
    for (int i = 0; i < count; ++i) {
        const Bound& last = bound_[first + i];
        given_[first + i] = true;
        if (last.set && std::memcmp(&last.given, &values[i], sizeof(double)) == 0) continue;
        setNumber(first + i, values[i]);
    }
}

void ResultTableWriter::setNumbersAt(int first, int count, std::span<const PlacedNumber> numbers) {
    auto next = numbers.begin();
    for (int i = 0; i < count; ++i) {
        const double value = next != numbers.end() && next->offset == i ? (next++)->value : 0.0;
        setNumbers(first + i, &value, 1);
    }
}

QString ResultTableWriter::key() const {
    // The key is the record's first field, a text: the bytes bound are those of this record.
    return textBound_[0] && given_[0] ? QString::fromUtf8(texts_[0]) : QString();
}

void ResultTableWriter::setNull(int field) {
    given_[field] = true;
    bound_[field].set = false;
    textBound_[field] = false;
    insert_->bind(field + 1);
}

void ResultTableWriter::add() {
    // A parameter keeps its value from one record to the next (most accumulators stay 0, and
    // are bound again only when they change): a field this record did not set is reset here.
    for (size_t i = 0; i < given_.size(); ++i) {
        if (given_[i]) continue;
        const store::FieldType type = columns_[i].type;
        if (type == store::FieldType::Text || type == store::FieldType::Memo)
            setNull(int(i));
        else
            setNumber(int(i), 0);
    }
    given_.assign(given_.size(), false);
    store::engineStep(path_, [&] {
        insert_->exec();
        insert_->reset();
    });
}

}  // namespace store

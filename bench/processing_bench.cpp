// The processing run on generated populations (clusters of 4 sub-plots, 60 species of skewed
// abundance, and a forest of 6 species): 10 600 trees in 1 000 units, 149 000 in 1 000 and a
// million in 5 000, timed as wall time on one core, two cores and all the process may use, beside
// two floors written with the plain engine API:
// - the read floor: every unit file opened and the accumulation's fields of every tree read, as a
//   user's script would; also on two threads and two processors, which tells how much a second
//   core gives such plain reading on the machine at hand;
// - the read-and-write floor: that, plus the rows a run stores inserted into fresh result files
//   (no journal, one prepared insert per table, one transaction per file, indexes built at the
//   end): the least any run that stores these tables on one thread can cost.
// The run includes the forest structure of estrutura.mdb, formed from the accumulation without a
// second read of the trees; it should add at most 10 % at a million trees
// (BM_ProcessingProcessTime against a build without it).
//
// The machine's speed drifts: run the figures interleaved, e.g.
//   processing_bench --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true
// and read the run's ratios to its floors from the BM_Pair… benchmarks, which time both sides of
// a ratio back to back in every repetition.
//
//   processing_bench [benchmark flags]
//   processing_bench --generate DIR TREES [SPECIES [TREES_PER_UNIT]]   leaves a population under
//                  DIR (for a batch run under /usr/bin/time -v) and prints its folder; 111 trees
//                  per unit give the thousand primary units of 111 000 trees the reports are
//                  measured on

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <benchmark/benchmark.h>
#include <sched.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "concurrency/task.h"
#include "fielddata/processing_variables.h"
#include "measures/accumulation.h"
#include "stats/processing_run.h"
#include "stats/processing_screen.h"
#include "store/population_db.h"
#include "workspace/population_folders.h"

namespace {

QString codeOf(int i) {
    return QStringLiteral("S%1").arg(i, 2, 10, QLatin1Char('0'));
}

// `trees` spread evenly over `clusters` primary units of 4 sub-plots.
QString generate(const QString& parent, int trees, int clusters, int speciesCount) {
    const QString folder = workspace::createPopulation(QStringLiteral(INV_APP_DIR), parent);
    QRandomGenerator random(20240901);
    std::vector<double> weights(speciesCount);
    double total = 0;
    for (int s = 0; s < speciesCount; ++s) total += weights[s] = std::pow(0.93, s);
    const auto species = [&] {
        double x = random.generateDouble() * total;
        for (int s = 0; s < speciesCount; ++s)
            if ((x -= weights[s]) < 0) return s;
        return speciesCount - 1;
    };
    {
        store::Database main(store::fileIn(folder, "arboreal.mdb"));
        store::Transaction t(main);
        const auto headerLease =
            main.statement(R"(INSERT INTO "Cab_Amostra" ("Número") VALUES (?))");
        SQLite::Statement& header = *headerLease;
        for (int u = 1; u <= clusters; ++u) {
            header.bind(1, QString::asprintf("%04d", u).toStdString());
            header.exec();
            header.reset();
        }
        t.commit();
    }
    for (int u = 1; u <= clusters; ++u) {
        const QString path = store::unitDatabasePath(folder, QString::asprintf("%04d", u));
        QFile::copy(store::fileIn(folder, "amostra.mdb"), path);
        store::Database db(path);
        db.sqlite().exec("PRAGMA synchronous=OFF");  // generation only
        store::Transaction t(db);
        const auto treeLease = db.statement(
            R"(INSERT INTO "0" ("Nº", "US", "Piq", "Código", "CAP", "H_Com", "QL", "Volume",
                                "Area_Basal", "C_CAP", "Nome_Vulgar")
               VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))");
        SQLite::Statement& tree = *treeLease;
        const int treesHere =
            int(qint64(trees) * u / clusters - qint64(trees) * (u - 1) / clusters);
        for (int i = 0; i < treesHere; ++i) {
            const int s = species();
            const double dap = 15 + -14 * std::log(1 - random.generateDouble());
            const double h = 5 + 0.9 * std::pow(dap, 0.62);
            const float g = float(dap * dap * 3.14159265359 / 40000);
            tree.bind(1, i + 1);
            tree.bind(2, i * 4 / treesHere + 1);
            tree.bind(3, i / 10 + 1);
            tree.bind(4, codeOf(s).toStdString());
            tree.bind(5, double(float(dap * 3.14159265359)));
            tree.bind(6, double(float(h)));
            tree.bind(7, random.bounded(1, 5));
            tree.bind(8, double(float(0.7 * g * h)));
            tree.bind(9, double(g));
            tree.bind(10, std::min(12, 2 + int(dap - 15) / 10));
            tree.bind(11, QStringLiteral("Espécie %1").arg(s).toStdString());
            tree.exec();
            tree.reset();
        }
        t.commit();
    }
    return folder;
}

struct Population {
    QTemporaryDir dir;
    QString folder;
    QStringList numbers;
    QStringList paths;
    Population(int trees, int units, int species) {
        folder = generate(dir.path(), trees, units, species);
        numbers = stats::sampleUnitNumbers(store::Population(folder));
        for (const QString& n : numbers) paths << store::unitDatabasePath(folder, n);
    }
};

// The population of a benchmark's arguments: trees, units, species.
Population& population(const benchmark::State& state) {
    static std::map<std::tuple<int, int, int>, std::unique_ptr<Population>> made;
    const std::tuple<int, int, int> key{int(state.range(0)), int(state.range(1)),
                                        int(state.range(2))};
    auto& p = made[key];
    if (!p) p = std::make_unique<Population>(std::get<0>(key), std::get<1>(key), std::get<2>(key));
    return *p;
}

// The read floor, as a user's script would read the trees: every unit file opened with the
// plain engine API, the accumulation's fields of every tree stepped through and taken as numbers
// and text. On several threads, each takes the next file as it ends one: what two cores give the
// plain reading on this machine, the yardstick of the run's own gain from the second core.
double readTrees(const Population& p, int threads = 1) {
    std::string sql = "SELECT ";
    for (const QString& f : measures::accumulationFields())
        sql += (sql.size() > 7 ? ", \"" : "\"") + f.toStdString() + "\"";
    sql += " FROM \"0\"";
    std::atomic<int> next{0};
    std::vector<double> sums(size_t(threads), 0);
    std::vector<std::exception_ptr> failures(sums.size());
    // Each thread sums into a local and stores it once: the threads' sums lie side by side in
    // one cache line, which every value added would otherwise carry between the processors.
    const auto readFiles = [&](double& total) {
        double sum = 0;
        for (int unit; (unit = next++) < p.paths.size();) {
            sqlite3* db = nullptr;
            if (sqlite3_open_v2(p.paths[unit].toUtf8().constData(), &db,
                                SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
                throw std::runtime_error(sqlite3_errmsg(db));
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
                throw std::runtime_error(sqlite3_errmsg(db));
            const int columns = sqlite3_column_count(st);
            while (sqlite3_step(st) == SQLITE_ROW)
                for (int i = 0; i < columns; ++i) {
                    if (sqlite3_column_type(st, i) == SQLITE_TEXT)
                        sum += sqlite3_column_bytes(st, i) + *sqlite3_column_text(st, i);
                    else
                        sum += sqlite3_column_double(st, i);
                }
            sqlite3_finalize(st);
            sqlite3_close(db);
        }
        total = sum;
    };
    const auto read = [&](int k) {
        try {
            readFiles(sums[size_t(k)]);
        } catch (...) {
            failures[size_t(k)] = std::current_exception();
        }
    };
    // The other threads are the process's waiting ones (concurrency::Task), kept from the
    // benchmark's earlier iterations: a thread made at this moment would start on this one's
    // processor and wait there until Linux's scheduler moves it (docs/desempenho.md), which is
    // not the reading's cost.
    std::vector<concurrency::Task> others;
    for (int k = 1; k < threads; ++k) others.emplace_back([&read, k] { read(k); });
    read(0);
    for (concurrency::Task& t : others) t.get();
    for (const std::exception_ptr& f : failures)
        if (f) std::rethrow_exception(f);
    double sum = 0;
    for (const double s : sums) sum += s;
    return sum;
}

// One stored value of a result row.
struct Cell {
    int type = SQLITE_NULL;
    double real = 0;
    sqlite3_int64 whole = 0;
    std::string text;
};

// A result table as a run stores it: its creation, its indexes and its rows.
struct ResultTable {
    std::string create;
    std::vector<std::string> indexes;
    std::string insert;
    std::vector<std::vector<Cell>> rows;
};

struct ResultFileRows {
    std::string name;
    std::vector<ResultTable> tables;
};

sqlite3* openPlain(const std::string& path, int flags) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    return db;
}

void execPlain(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string text = error ? error : "?";
        sqlite3_free(error);
        throw std::runtime_error(text + ": " + sql);
    }
}

// The tables of the result files that a run of the population stored, with every row, read once
// from the files of a run.
const std::vector<ResultFileRows>& storedResults(Population& p) {
    static std::map<const Population*, std::vector<ResultFileRows>> made;
    auto found = made.find(&p);
    if (found != made.end()) return found->second;
    stats::processPopulation(
        store::Population(p.folder), p.numbers,
        fielddata::processingVariables(fielddata::storedVariables(store::Population(p.folder))));
    std::vector<ResultFileRows>& files = made[&p];
    for (const char* name : {"calc", "calc_am", "calc_fis", "calc_ha", "stat", "estrutura"}) {
        ResultFileRows file{name, {}};
        sqlite3* db = openPlain(store::fileIn(p.folder, QString(name) + ".mdb").toStdString(),
                                SQLITE_OPEN_READONLY);
        sqlite3_stmt* tables = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT name, sql FROM sqlite_master WHERE type = 'table' AND "
                           "name NOT LIKE 'sqlite%' ORDER BY rowid",
                           -1, &tables, nullptr);
        while (sqlite3_step(tables) == SQLITE_ROW) {
            ResultTable t;
            const std::string table = reinterpret_cast<const char*>(sqlite3_column_text(tables, 0));
            t.create = reinterpret_cast<const char*>(sqlite3_column_text(tables, 1));
            sqlite3_stmt* indexes = nullptr;
            sqlite3_prepare_v2(db,
                               "SELECT sql FROM sqlite_master WHERE type = 'index' AND "
                               "tbl_name = ? AND sql IS NOT NULL",
                               -1, &indexes, nullptr);
            sqlite3_bind_text(indexes, 1, table.c_str(), -1, SQLITE_TRANSIENT);
            while (sqlite3_step(indexes) == SQLITE_ROW)
                t.indexes.push_back(reinterpret_cast<const char*>(sqlite3_column_text(indexes, 0)));
            sqlite3_finalize(indexes);
            sqlite3_stmt* rows = nullptr;
            sqlite3_prepare_v2(db, ("SELECT * FROM \"" + table + "\"").c_str(), -1, &rows, nullptr);
            const int columns = sqlite3_column_count(rows);
            t.insert = "INSERT INTO \"" + table + "\" VALUES (?";
            for (int i = 1; i < columns; ++i) t.insert += ", ?";
            t.insert += ")";
            while (sqlite3_step(rows) == SQLITE_ROW) {
                std::vector<Cell> row(columns);
                for (int i = 0; i < columns; ++i) {
                    Cell& c = row[i];
                    c.type = sqlite3_column_type(rows, i);
                    if (c.type == SQLITE_INTEGER) c.whole = sqlite3_column_int64(rows, i);
                    if (c.type == SQLITE_FLOAT) c.real = sqlite3_column_double(rows, i);
                    if (c.type == SQLITE_TEXT)
                        c.text = reinterpret_cast<const char*>(sqlite3_column_text(rows, i));
                }
                t.rows.push_back(std::move(row));
            }
            sqlite3_finalize(rows);
            if (!t.rows.empty()) file.tables.push_back(std::move(t));
        }
        sqlite3_finalize(tables);
        sqlite3_close(db);
        files.push_back(std::move(file));
    }
    return files;
}

// The result rows stored into fresh files with the plain API, as the run's new files are made:
// no journal, one prepared insert per table, one transaction per file, indexes built at the end.
// With the read floor it is the least that any run storing these tables on one thread can cost.
void writeResults(const Population& p, const std::vector<ResultFileRows>& files) {
    const QString folder = p.dir.filePath("piso");
    QDir().mkpath(folder);
    for (const ResultFileRows& file : files) {
        const std::string path =
            (folder + "/" + QString::fromStdString(file.name) + ".mdb").toStdString();
        std::remove(path.c_str());
        sqlite3* db = openPlain(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        execPlain(db, "PRAGMA journal_mode=OFF");
        execPlain(db, "BEGIN");
        for (const ResultTable& t : file.tables) {
            execPlain(db, t.create);
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, t.insert.c_str(), -1, &st, nullptr);
            for (const std::vector<Cell>& row : t.rows) {
                for (int i = 0; i < int(row.size()); ++i) {
                    const Cell& c = row[i];
                    if (c.type == SQLITE_INTEGER)
                        sqlite3_bind_int64(st, i + 1, c.whole);
                    else if (c.type == SQLITE_FLOAT)
                        sqlite3_bind_double(st, i + 1, c.real);
                    else if (c.type == SQLITE_TEXT)
                        sqlite3_bind_text(st, i + 1, c.text.data(), int(c.text.size()),
                                          SQLITE_STATIC);
                    else
                        sqlite3_bind_null(st, i + 1);
                }
                if (sqlite3_step(st) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
                sqlite3_reset(st);
            }
            sqlite3_finalize(st);
            for (const std::string& index : t.indexes) execPlain(db, index);
        }
        execPlain(db, "COMMIT");
        sqlite3_close(db);
    }
}

void BM_ReadFloor(benchmark::State& state) {
    Population& p = population(state);
    for (auto _ : state) {
        const double sum = readTrees(p);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The read-and-write floor: the trees read, the run's rows written.
void readAndWrite(const Population& p, const std::vector<ResultFileRows>& rows) {
    benchmark::DoNotOptimize(readTrees(p));
    writeResults(p, rows);
}

void BM_ReadWriteFloor(benchmark::State& state) {
    Population& p = population(state);
    const std::vector<ResultFileRows>& rows = storedResults(p);
    for (auto _ : state) readAndWrite(p, rows);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Limits the process to its first `count` usable processors while it lives (0: all of them), so
// that a run measured "on two cores" has two, its engine's helper threads included.
class Processors {
public:
    explicit Processors(int count) {
        sched_getaffinity(0, sizeof saved_, &saved_);
        if (count <= 0) return;
        cpu_set_t set;
        CPU_ZERO(&set);
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < count; ++cpu)
            if (CPU_ISSET(cpu, &saved_)) {
                CPU_SET(cpu, &set);
                ++taken;
            }
        sched_setaffinity(0, sizeof set, &set);
    }
    ~Processors() { sched_setaffinity(0, sizeof saved_, &saved_); }
    Processors(const Processors&) = delete;
    Processors& operator=(const Processors&) = delete;

private:
    cpu_set_t saved_;
};

// The read floor on two threads and two processors.
void BM_ReadFloorTwoCores(benchmark::State& state) {
    Population& p = population(state);
    const Processors limit(2);
    for (auto _ : state) {
        const double sum = readTrees(p, 2);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// One run on the first `cores` processors (0: all the process may use), with the progress
// reports of the batch tool (a bar through the units) or, with `withTreeBar`, the window's.
void runOn(const Population& p, const fielddata::VariablesText& variables, int cores,
           bool withTreeBar = false) {
    stats::ProcessingProgress progress;
    int shown = 0;
    progress.units = [&](int percent) { shown += percent; };
    if (withTreeBar) {
        progress.trees = progress.units;
        progress.phases = [&](double) {};
        progress.unitStarted = [&](int) {};
    }
    const Processors limit(cores);
    stats::processPopulation(store::Population(p.folder), p.numbers,
                             fielddata::processingVariables(variables), progress);
    benchmark::DoNotOptimize(shown);
}

void processing(benchmark::State& state, int cores, bool withTreeBar = false) {
    Population& p = population(state);
    const fielddata::VariablesText variables =
        fielddata::storedVariables(store::Population(p.folder));
    for (auto _ : state) runOn(p, variables, cores, withTreeBar);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The run as the batch tool makes it (a bar through the units).
void BM_ProcessingAllCores(benchmark::State& state) {
    processing(state, 0);
}

void BM_ProcessingTwoCores(benchmark::State& state) {
    processing(state, 2);
}

void BM_ProcessingOneCore(benchmark::State& state) {
    processing(state, 1);
}

// The run as the window makes it: the tree bar needs each unit's record count.
void BM_ProcessingWithTreeBar(benchmark::State& state) {
    processing(state, 0, true);
}

// The run as the batch tool makes it, timed by the processor time of every thread of the
// process as well as by the clock: on a machine shared with other work the processor time
// varies much less, so that a small addition to the run (the forest structure) can be seen.
void BM_ProcessingProcessTime(benchmark::State& state) {
    processing(state, 0);
}

// What the run is measured by are ratios of two timings, and the machine's speed drifts between
// benchmarks taken minutes apart. Each repetition of a pair times the two back to back (in turn
// one first, then the other), so that the ratio is taken within the pair, and the median of the
// repetitions' ratios is the figure: run with --benchmark_repetitions=N (e.g. 15) and
// --benchmark_report_aggregates_only=true. The pair's wall time is the benchmark's own; the
// counters give each side in milliseconds and their ratio.
void paired(benchmark::State& state, const char* pair, const std::function<void()>& numerator,
            const std::function<void()>& denominator) {
    static std::map<std::pair<std::string, int64_t>, int> repetition;
    const bool numeratorFirst = repetition[{pair, state.range(0)}]++ % 2 == 0;
    const auto timed = [](const std::function<void()>& run) {
        const auto start = std::chrono::steady_clock::now();
        run();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count();
    };
    double top = 0, bottom = 0;
    for (auto _ : state) {
        if (numeratorFirst) {
            top = timed(numerator);
            bottom = timed(denominator);
        } else {
            bottom = timed(denominator);
            top = timed(numerator);
        }
    }
    state.counters["numerator_ms"] = top;
    state.counters["denominator_ms"] = bottom;
    state.counters["ratio"] = top / bottom;
}

// One core against the read-and-write floor (aimed at: at most 1.2).
void BM_PairOneCoreToReadWriteFloor(benchmark::State& state) {
    Population& p = population(state);
    const std::vector<ResultFileRows>& rows = storedResults(p);
    const fielddata::VariablesText variables =
        fielddata::storedVariables(store::Population(p.folder));
    paired(
        state, "1/rw", [&] { runOn(p, variables, 1); }, [&] { readAndWrite(p, rows); });
}

// One core against two (aimed at: at least 1.85).
void BM_PairOneCoreToTwoCores(benchmark::State& state) {
    Population& p = population(state);
    const fielddata::VariablesText variables =
        fielddata::storedVariables(store::Population(p.folder));
    paired(
        state, "1/2", [&] { runOn(p, variables, 1); }, [&] { runOn(p, variables, 2); });
}

// The read floor on one core against two: what a second core gives the plain reading of the
// units on the machine at hand, beside the run's own gain (the one before).
void BM_PairReadFloorOneCoreToTwoCores(benchmark::State& state) {
    Population& p = population(state);
    const auto readOn = [&](int cores) {
        const Processors limit(cores);
        benchmark::DoNotOptimize(readTrees(p, cores));
    };
    paired(
        state, "read 1/2", [&] { readOn(1); }, [&] { readOn(2); });
}

// All cores against the read floor (aimed at: at most 1.5).
void BM_PairAllCoresToReadFloor(benchmark::State& state) {
    Population& p = population(state);
    const fielddata::VariablesText variables =
        fielddata::storedVariables(store::Population(p.folder));
    paired(
        state, "all/read", [&] { runOn(p, variables, 0); },
        [&] { benchmark::DoNotOptimize(readTrees(p)); });
}

// Trees, units and species: many small units, a mid-sized population and a million trees, in a
// diverse upland forest; and a million trees of a forest of few species, whose result rows are
// fewer for the same trees.
void diverseForest(benchmark::internal::Benchmark* b) {
    b->ArgNames({"arvores", "unidades", "especies"});
    b->Args({10600, 1000, 60})->Args({149000, 1000, 60})->Args({1000000, 5000, 60});
}

void sizes(benchmark::internal::Benchmark* b) {
    diverseForest(b);
    b->Args({1000000, 5000, 6});
    b->Unit(benchmark::kMillisecond)->MinTime(1)->UseRealTime();
}

// A pair per repetition, one iteration each, in the diverse forest.
void pairSizes(benchmark::internal::Benchmark* b) {
    diverseForest(b);
    b->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
}

BENCHMARK(BM_ReadFloor)->Apply(sizes);
BENCHMARK(BM_ReadFloorTwoCores)->Apply(sizes);
BENCHMARK(BM_ReadWriteFloor)->Apply(sizes);
BENCHMARK(BM_ProcessingOneCore)->Apply(sizes);
BENCHMARK(BM_ProcessingTwoCores)->Apply(sizes);
BENCHMARK(BM_ProcessingAllCores)->Apply(sizes);
BENCHMARK(BM_ProcessingWithTreeBar)->Apply(sizes);
BENCHMARK(BM_PairOneCoreToReadWriteFloor)->Apply(pairSizes);
BENCHMARK(BM_PairOneCoreToTwoCores)->Apply(pairSizes);
BENCHMARK(BM_PairReadFloorOneCoreToTwoCores)->Apply(pairSizes);
BENCHMARK(BM_PairAllCoresToReadFloor)->Apply(pairSizes);
BENCHMARK(BM_ProcessingProcessTime)
    ->Args({1000000, 5000, 60})
    ->Args({1000000, 5000, 6})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    store::startEngine();
    if (argc >= 4 && argc <= 6 && std::string(argv[1]) == "--generate") {
        const int trees = std::atoi(argv[3]);
        const int species = argc >= 5 ? std::atoi(argv[4]) : 60;
        const int perUnit = argc == 6 ? std::atoi(argv[5]) : 250;
        std::printf("%s\n", generate(QString::fromLocal8Bit(argv[2]), trees,
                                     std::max(1, trees / perUnit), species)
                                .toLocal8Bit()
                                .constData());
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

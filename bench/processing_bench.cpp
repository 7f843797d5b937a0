// The processing run on generated populations of 100 000 and 1 000 000 trees (clusters of 4
// sub-plots with 250 trees, 60 species of skewed abundance; and a forest of 6 species) against its
// floor: opening every unit file once and reading the fields the accumulation needs of every tree.
// The run should stay within 1.5 times the floor. A second floor adds the copying of the result
// rows (about 0.8 per tree in such a forest, most of them records of 147 fields) from a copy of
// the files, which the engine does without decoding the records: a lower bound that building
// the records cannot reach. The run reads the units on one thread per processor (at most 6);
// BM_ProcessingOneThread shows it on a single thread. The run includes the forest structure of
// estrutura.mdb, formed from the accumulation without a second read of the trees; it should add
// at most 10 % at a million trees (BM_ProcessingProcessTime against a build without it).
//
// The machine's speed drifts: run the figures interleaved, e.g.
//   processing_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
//
//   processing_bench [benchmark flags]
//   processing_bench --generate DIR TREES [SPECIES [TREES_PER_UNIT]]   leaves a population under
//                  DIR (for a batch run under /usr/bin/time -v) and prints its folder; 111 trees
//                  per unit give the thousand primary units of 111 000 trees the reports are
//                  measured on

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

#include "fielddata/processing_variables.h"
#include "measures/accumulation.h"
#include "stats/processing_run.h"
#include "stats/processing_screen.h"
#include "store/population_db.h"
#include "workspace/population_folders.h"

namespace {

constexpr int defaultTreesPerCluster = 250;

QString codeOf(int i) {
    return QStringLiteral("S%1").arg(i, 2, 10, QLatin1Char('0'));
}

QString generate(const QString& parent, int trees, int speciesCount,
                 int treesPerCluster = defaultTreesPerCluster) {
    const QString folder = workspace::createPopulation(QStringLiteral(INV_APP_DIR), parent);
    const int clusters = trees / treesPerCluster;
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
        SQLite::Statement& header =
            main.statement(R"(INSERT INTO "Cab_Amostra" ("Número") VALUES (?))");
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
        SQLite::Statement& tree = db.statement(
            R"(INSERT INTO "0" ("Nº", "US", "Piq", "Código", "CAP", "H_Com", "QL", "Volume",
                                "Area_Basal", "C_CAP", "Nome_Vulgar")
               VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))");
        for (int i = 0; i < treesPerCluster; ++i) {
            const int s = species();
            const double dap = 15 + -14 * std::log(1 - random.generateDouble());
            const double h = 5 + 0.9 * std::pow(dap, 0.62);
            const float g = float(dap * dap * 3.14159265359 / 40000);
            tree.bind(1, i + 1);
            tree.bind(2, i * 4 / treesPerCluster + 1);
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
    Population(int trees, int species) {
        folder = generate(dir.path(), trees, species);
        numbers = stats::sampleUnitNumbers(folder);
        for (const QString& n : numbers) paths << store::unitDatabasePath(folder, n);
    }
};

// The population of a benchmark's arguments: trees, species.
Population& population(const benchmark::State& state) {
    static std::map<std::pair<int, int>, std::unique_ptr<Population>> made;
    const std::pair<int, int> key{int(state.range(0)), int(state.range(1))};
    auto& p = made[key];
    if (!p) p = std::make_unique<Population>(key.first, key.second);
    return *p;
}

// The floor: every unit opened once and the accumulation's fields of every tree read.
double readTrees(const Population& p) {
    double sum = 0;
    for (const QString& path : p.paths) {
        store::Database db(path);
        store::scanTable(db, "0", measures::accumulationFields(),
                         [&](qint64, const std::vector<QVariant>& v) {
                             sum += v[4].toDouble() + v[1].toInt() + v[6].toString().size();
                         });
    }
    return sum;
}

void BM_Floor(benchmark::State& state) {
    Population& p = population(state);
    for (auto _ : state) {
        const double sum = readTrees(p);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The result rows of a run written again, as cheaply as the engine can: every result table
// emptied and refilled from a copy of what a run stored, in one transaction over the six files.
// Added to the floor it is the least that reading the trees and writing the results can cost.
void rewriteResults(Population& p) {
    static const std::pair<const char*, std::vector<const char*>> files[] = {
        {"calc", {"0"}},
        {"calc_am", {"0", "1"}},
        {"calc_fis", {"0"}},
        {"calc_ha", {"0"}},
        {"stat", {"0", "1", "2", "3", "4"}},
        {"estrutura", {"Fitossociologia", "Diversidade", "Distribuicao", "Suficiencia"}}};
    const QString copies = p.dir.filePath("copia");
    if (!QFile::exists(copies)) {
        const fielddata::VariablesText variables = fielddata::storedVariables(p.folder);
        stats::processPopulation(p.folder, p.numbers, variables);
        QDir().mkpath(copies);
        for (const auto& [name, tables] : files)
            QFile::copy(store::fileIn(p.folder, QString(name) + ".mdb"),
                        copies + "/" + name + ".mdb");
    }
    store::Database db(store::fileIn(p.folder, "calc.mdb"));
    for (const auto& [name, tables] : files) {
        if (std::string(name) != "calc")
            db.sqlite().exec("ATTACH DATABASE '" +
                             store::fileIn(p.folder, QString(name) + ".mdb").toStdString() +
                             "' AS " + name);
        db.sqlite().exec("ATTACH DATABASE '" + (copies + "/" + name + ".mdb").toStdString() +
                         "' AS copia_" + name);
    }
    store::Transaction t(db);
    for (const auto& [name, tables] : files)
        for (const char* table : tables) {
            const std::string target =
                std::string(std::string(name) == "calc" ? "main" : name) + ".\"" + table + "\"";
            db.sqlite().exec("DELETE FROM " + target);
            db.sqlite().exec("INSERT INTO " + target + " SELECT * FROM copia_" + name + ".\"" +
                             table + "\"");
        }
    t.commit();
}

void BM_FloorWithResults(benchmark::State& state) {
    Population& p = population(state);
    rewriteResults(p);
    for (auto _ : state) {
        const double sum = readTrees(p);
        rewriteResults(p);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The run with the progress reports that `withTreeBar` asks for, on `threads` threads (0: one
// per processor).
void processing(benchmark::State& state, bool withTreeBar, int threads = 0) {
    Population& p = population(state);
    const fielddata::VariablesText variables = fielddata::storedVariables(p.folder);
    stats::ProcessingProgress progress;
    progress.threads = threads;
    int shown = 0;
    progress.units = [&](int percent) { shown += percent; };
    if (withTreeBar) {
        progress.trees = progress.units;
        progress.phases = [&](double) {};
        progress.unitStarted = [&](int) {};
    }
    for (auto _ : state) stats::processPopulation(p.folder, p.numbers, variables, progress);
    benchmark::DoNotOptimize(shown);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The run as the batch tool makes it (a bar through the units).
void BM_Processing(benchmark::State& state) {
    processing(state, false);
}

void BM_ProcessingOneThread(benchmark::State& state) {
    processing(state, false, 1);
}

// The run as the window makes it: the tree bar needs each unit's record count.
void BM_ProcessingWithTreeBar(benchmark::State& state) {
    processing(state, true);
}

// The run as the batch tool makes it, timed by the processor time of every thread of the
// process as well as by the clock: on a machine shared with other work the processor time
// varies much less, so that a small addition to the run (the forest structure) can be seen.
void BM_ProcessingProcessTime(benchmark::State& state) {
    processing(state, false);
}

// Trees and species: a diverse upland forest at both sizes, and a forest of few species, whose
// result rows are fewer for the same trees.
void sizes(benchmark::internal::Benchmark* b) {
    b->Args({100000, 60})->Args({1000000, 60})->Args({1000000, 6});
    b->Unit(benchmark::kMillisecond)->MinTime(2);
}

BENCHMARK(BM_Floor)->Apply(sizes);
BENCHMARK(BM_FloorWithResults)->Apply(sizes);
BENCHMARK(BM_Processing)->Apply(sizes);
BENCHMARK(BM_ProcessingOneThread)->Apply(sizes);
BENCHMARK(BM_ProcessingWithTreeBar)->Apply(sizes);
BENCHMARK(BM_ProcessingProcessTime)
    ->Args({1000000, 60})
    ->Args({1000000, 6})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && argc <= 6 && std::string(argv[1]) == "--generate") {
        const int species = argc >= 5 ? std::atoi(argv[4]) : 60;
        const int perUnit = argc == 6 ? std::atoi(argv[5]) : defaultTreesPerCluster;
        std::printf("%s\n",
                    generate(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]), species, perUnit)
                        .toLocal8Bit()
                        .constData());
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

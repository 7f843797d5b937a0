// The recalculation of a population of 100 000 trees (1000 sample units of 100 trees) against
// its floor: a plain loop that opens each unit once, reads the same three fields of every tree
// and writes three fields back, in one transaction per unit. The recalculation should stay
// within twice the floor.

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <benchmark/benchmark.h>

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "fielddata/processing_variables.h"
#include "measures/recalculation.h"
#include "measures/tree_measures.h"
#include "store/population_db.h"
#include "workspace/population_folders.h"

namespace {

constexpr int unitCount = 1000;
constexpr int treesPerUnit = 100;
constexpr int speciesCount = 300;

QString codeOf(int i) {
    return QStringLiteral("S%1").arg(i, 2, 36, QLatin1Char('0')).toUpper();
}

struct Population {
    QTemporaryDir dir;
    QString folder;
    QStringList unitPaths;

    Population() {
        folder = workspace::createPopulation(QStringLiteral(INV_APP_DIR), dir.path());
        QRandomGenerator random(20240611);
        {
            store::Database main(store::fileIn(folder, "arboreal.mdb"));
            store::Transaction t(main);
            const auto speciesLease = main.statement(
                R"(INSERT INTO "Cad_Espécies" ("Código", "Nome_Vulgar") VALUES (?, ?))");
            SQLite::Statement& species = *speciesLease;
            for (int s = 0; s < speciesCount; ++s) {
                species.bind(1, codeOf(s).toStdString());
                species.bind(2, QStringLiteral("Espécie %1").arg(s).toStdString());
                species.exec();
                species.reset();
            }
            const auto headerLease =
                main.statement(R"(INSERT INTO "Cab_Amostra" ("Número") VALUES (?))");
            SQLite::Statement& header = *headerLease;
            for (int u = 1; u <= unitCount; ++u) {
                header.bind(1, QString::asprintf("%04d", u).toStdString());
                header.exec();
                header.reset();
            }
            t.commit();
        }
        for (int u = 1; u <= unitCount; ++u) {
            const QString path = store::unitDatabasePath(folder, QString::asprintf("%04d", u));
            QFile::copy(store::fileIn(folder, "amostra.mdb"), path);
            unitPaths << path;
            store::Database db(path);
            store::Transaction t(db);
            const auto treeLease = db.statement(
                R"(INSERT INTO "0" ("Nº", "US", "Piq", "Código", "CAP", "H_Com", "QL")
                   VALUES (?, ?, ?, ?, ?, ?, ?))");
            SQLite::Statement& tree = *treeLease;
            for (int i = 0; i < treesPerUnit; ++i) {
                tree.bind(1, i + 1);
                tree.bind(2, i % 4 + 1);
                tree.bind(3, i / 10 + 1);
                // About one code in twenty is not in the register.
                tree.bind(4,
                          codeOf(random.bounded(speciesCount + speciesCount / 20)).toStdString());
                tree.bind(5, double(float(30 + random.generateDouble() * 300)));
                tree.bind(6, double(float(2 + random.generateDouble() * 30)));
                tree.bind(7, random.bounded(1, 5));
                tree.exec();
                tree.reset();
            }
            t.commit();
        }
    }
};

Population& population() {
    static Population p;
    return p;
}

void BM_Recalculation(benchmark::State& state) {
    Population& p = population();
    const fielddata::VariablesText variables = fielddata::storedVariables(p.folder);
    int bars = 0;
    measures::RecalculationProgress progress{[&](const QString&) { ++bars; }, [&](int) { ++bars; },
                                             [&](int) { ++bars; }};
    for (auto _ : state) {
        const auto result =
            measures::recalculatePopulation(p.folder, variables, measures::startupPi, progress);
        benchmark::DoNotOptimize(result.trees);
    }
    benchmark::DoNotOptimize(bars);
    state.SetItemsProcessed(state.iterations() * unitCount * treesPerUnit);
}
BENCHMARK(BM_Recalculation)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FloorReadThreeWriteThree(benchmark::State& state) {
    Population& p = population();
    const QStringList read = {"CAP", "H_Com", "Código"};
    const QStringList written = {"Volume", "Area_Basal", "C_CAP"};
    struct Row {
        qint64 rowid;
        QVariant cap, height, code;
    };
    for (auto _ : state) {
        for (const QString& path : p.unitPaths) {
            store::Database db(path);
            store::Transaction t(db);
            std::vector<Row> rows;
            store::scanTable(db, "0", read, [&](qint64 rowid, const std::vector<QVariant>& v) {
                rows.push_back({rowid, v[0], v[1], v[2]});
            });
            store::RowWriter writer(db, "0", written);
            for (const Row& r : rows)
                writer.write(r.rowid, {r.cap.toDouble(), r.height.toDouble(), 1});
            t.commit();
        }
    }
    state.SetItemsProcessed(state.iterations() * unitCount * treesPerUnit);
}
BENCHMARK(BM_FloorReadThreeWriteThree)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();

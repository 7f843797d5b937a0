// The recalculation of a population of 100 000 trees (1000 sample units of 100 trees) against
// its floor written with the plain engine API: each unit opened once, the three fields the
// measures come from read for every tree and four fields written back, in one transaction per
// unit. On a disk the synced commits of the units are most of both; on a memory file system
// (TMPDIR=/dev/shm) the rest shows.

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <stdexcept>
#include <string>
#include <vector>

#include "fielddata/processing_variables.h"
#include "measures/recalculation.h"
#include "measures/tree_measures.h"
#include "store/population_db.h"
#include "workspace/population_folders.h"

namespace {

// The two sizes multiply to 1000 × 100 = 100 000 trees. The generator and the item counts of both
// benchmarks use them, so changing one here keeps the reported rates right.
constexpr int unitCount = 1000;
constexpr int treesPerUnit = 100;
// Codes 0 to 299 go into the register. Trees draw from 300 + 300 / 20 = 315 codes, so 300 to 314
// are the ones that find no species.
constexpr int speciesCount = 300;

// Two base-36 digits padded with zeros: 35 gives "S0Z", 36 gives "S10" and 314 gives "S8Q". The
// width holds up to 1295; a larger number makes the code longer.
QString codeOf(int i) {
    return QStringLiteral("S%1").arg(i, 2, 36, QLatin1Char('0')).toUpper();
}

// Builds the whole population in its constructor: first the species register and unit headers in
// arboreal.mdb, then one database per unit. The temporary folder is a member, so the files last as
// long as the object.
struct Population {
    QTemporaryDir dir;
    QString folder;
    QStringList unitPaths;

    Population() {
        folder = workspace::createPopulation(QStringLiteral(INV_APP_DIR), dir.path());
        // The fixed seed makes every execution draw the same trees, which keeps timings comparable
        // between executions.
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
                // SQLite refuses new bindings on a statement that has been stepped and not reset,
                // so each row ends with a reset.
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
            // Each unit starts as a copy of the population's empty-named template amostra.mdb,
            // whose table "0" then receives the trees.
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
                // Sub-plots cycle 1, 2, 3, 4, giving 25 trees each, while Piq advances every ten
                // trees, from 1 to 10.
                tree.bind(2, i % 4 + 1);
                tree.bind(3, i / 10 + 1);
                // About one code in twenty is not in the register.
                tree.bind(4,
                          codeOf(random.bounded(speciesCount + speciesCount / 20)).toStdString());
                // Narrowing to float and widening again stores a number of single precision in a
                // double binding. The range is 30 up to, but not including, 330.
                tree.bind(5, double(float(30 + random.generateDouble() * 300)));
                tree.bind(6, double(float(2 + random.generateDouble() * 30)));
                // The upper bound is exclusive, so the values run from 1 to 4.
                tree.bind(7, random.bounded(1, 5));
                tree.exec();
                tree.reset();
            }
            t.commit();
        }
    }
};

// Built at the first call and shared by both benchmarks, so its cost falls outside their timed
// loops. What one benchmark writes stays in the files for the other; the floor leaves the three
// fields it reads unchanged.
Population& population() {
    static Population p;
    return p;
}

void BM_Recalculation(benchmark::State& state) {
    Population& p = population();
    const fielddata::VariablesText variables =
        fielddata::storedVariables(store::Population(p.folder));
    int bars = 0;
    measures::RecalculationProgress progress{
        [&](const QString&) { ++bars; }, [&](int) { ++bars; }, [&](int) { ++bars; }, {}};
    for (auto _ : state) {
        const auto result = measures::recalculatePopulation(
            store::Population(p.folder), fielddata::processingVariables(variables),
            measures::startupPi, progress);
        benchmark::DoNotOptimize(result.trees);
    }
    benchmark::DoNotOptimize(bars);
    state.SetItemsProcessed(state.iterations() * unitCount * treesPerUnit);
}
BENCHMARK(BM_Recalculation)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor, as a user's script would do it with the plain engine API: each unit opened once,
// CAP, H_Com and Código of every tree read as the engine holds them, and Volume, Area_Basal,
// C_CAP and Nome_Vulgar written back by one prepared UPDATE, in one transaction per unit.
void BM_Floor(benchmark::State& state) {
    Population& p = population();
    const auto check = [](sqlite3* db, int rc, int expected) {
        if (rc != expected) throw std::runtime_error(sqlite3_errmsg(db));
    };
    for (auto _ : state) {
        for (const QString& path : p.unitPaths) {
            sqlite3* db = nullptr;
            check(db,
                  sqlite3_open_v2(path.toUtf8().constData(), &db,
                                  SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr),
                  SQLITE_OK);
            // Takes the write lock before the read, so the transaction need not upgrade from a
            // read lock at the first UPDATE.
            check(db, sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
            struct Row {
                sqlite3_int64 rowid;
                double cap, height;
                std::string code;
            };
            // The unit's trees are held in memory so that the SELECT is finished before any row is
            // updated.
            std::vector<Row> rows;
            const auto prepare = [&](const char* sql) {
                sqlite3_stmt* st = nullptr;
                check(db, sqlite3_prepare_v2(db, sql, -1, &st, nullptr), SQLITE_OK);
                return st;
            };
            sqlite3_stmt* read =
                prepare("SELECT rowid, \"CAP\", \"H_Com\", \"Código\" FROM \"0\" ORDER BY rowid");
            while (sqlite3_step(read) == SQLITE_ROW) {
                // A NULL code comes back as a null pointer and becomes an empty string. The text
                // must be copied into the row, as the engine's pointer lasts only until the next
                // step.
                const auto* code = reinterpret_cast<const char*>(sqlite3_column_text(read, 3));
                rows.push_back({sqlite3_column_int64(read, 0), sqlite3_column_double(read, 1),
                                sqlite3_column_double(read, 2), code ? code : ""});
            }
            sqlite3_finalize(read);
            sqlite3_stmt* write = prepare(
                "UPDATE \"0\" SET \"Volume\" = ?, \"Area_Basal\" = ?, \"C_CAP\" = ?, "
                "\"Nome_Vulgar\" = ? WHERE rowid = ?");
            for (const Row& r : rows) {
                sqlite3_bind_double(write, 1, double(float(r.cap * r.height)));
                sqlite3_bind_double(write, 2, double(float(r.cap)));
                sqlite3_bind_int(write, 3, 1);
                // SQLITE_STATIC makes the engine use the string without copying it; this holds
                // because rows stays unchanged until the statement is finalized.
                sqlite3_bind_text(write, 4, r.code.data(), int(r.code.size()), SQLITE_STATIC);
                sqlite3_bind_int64(write, 5, r.rowid);
                check(db, sqlite3_step(write), SQLITE_DONE);
                sqlite3_reset(write);
            }
            // The statement must be finalized before the connection closes, since sqlite3_close
            // refuses while one is outstanding.
            sqlite3_finalize(write);
            check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        }
    }
    state.SetItemsProcessed(state.iterations() * unitCount * treesPerUnit);
}
BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();

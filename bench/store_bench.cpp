// The floor everything else stands on: a walk of 100 000 records reading two fields, and
// 100 000 keyed seek-and-update steps inside one transaction.

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "store/population_db.h"

namespace {

constexpr int records = 100000;

// Keys are distinct because i / 4 and i % 4 together give back i; the first part only scatters
// them. For i = 4001 the parts are 24, 1000 and 2, giving S24_1000_2. Four digits are a minimum
// width, so quotients from 10000 on take five.
QString keyOf(int i) {
    return QStringLiteral("S%1_%2_%3")
        .arg(i % 97, 2, 10, QLatin1Char('0'))
        .arg(i / 4, 4, 10, QLatin1Char('0'))
        .arg(i % 4 + 1);
}

struct Fixture {
    QTemporaryDir dir;
    // Built from dir, so dir must stay declared first: members are initialised in declaration
    // order.
    QString path = dir.filePath("calc.mdb");
    Fixture() {
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec(R"(CREATE TABLE "0" ("sp_amo_fisio" TEXT NOT NULL, "tv" SINGLE NOT NULL DEFAULT 0,
                   "tg" SINGLE NOT NULL DEFAULT 0);
                   CREATE UNIQUE INDEX "0.PrimaryKey" ON "0" ("sp_amo_fisio");)");
        // One transaction holds the whole load; without it SQLite would commit each insert on its
        // own.
        SQLite::Transaction t(db);
        SQLite::Statement ins(db, R"(INSERT INTO "0" VALUES (?, ?, ?))");
        for (int i = 0; i < records; ++i) {
            ins.bind(1, keyOf(i).toStdString());
            ins.bind(2, i * 0.5);
            ins.bind(3, i * 0.01);
            ins.exec();
            // A stepped statement must be reset before SQLite accepts new bindings for the next
            // record.
            ins.reset();
        }
        t.commit();
    }
};

// The table is filled on the first call and then shared, so the increments of tv made by the keyed
// benchmark stay in it for later runs.
Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_WalkReadingTwoFields(benchmark::State& state) {
    store::Database db(fixture().path);
    for (auto _ : state) {
        store::RecordSet r(db, "0");
        double sum = 0;
        for (r.moveFirst(); !r.eof(); r.moveNext())
            sum += r.value("tv").toDouble() + r.value("tg").toDouble();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * records);
}
BENCHMARK(BM_WalkReadingTwoFields)->Unit(benchmark::kMillisecond);

void BM_KeyedSeekAndUpdateInOneTransaction(benchmark::State& state) {
    store::Database db(fixture().path);
    std::vector<QString> keys;
    keys.reserve(records);
    // 7919 shares no factor with 100000, so each key comes up exactly once, in scattered order: i
    // = 13 gives 102947 % 100000 = 2947. The largest product, 791892081, still fits a 32-bit int.
    for (int i = 0; i < records; ++i) keys.push_back(keyOf((i * 7919) % records));
    for (auto _ : state) {
        store::Transaction t(db);
        store::RecordSet r(db, "0");
        r.selectIndex("PrimaryKey");
        for (const QString& k : keys) {
            r.seek(k);
            r.edit();
            r.setValue("tv", r.value("tv").toDouble() + 1);
            r.update();
        }
        t.commit();
    }
    state.SetItemsProcessed(state.iterations() * records);
}
BENCHMARK(BM_KeyedSeekAndUpdateInOneTransaction)->Unit(benchmark::kMillisecond);

void BM_ScanReadingTwoFields(benchmark::State& state) {
    store::Database db(fixture().path);
    for (auto _ : state) {
        double sum = 0;
        // The values arrive in the order of the column list: v[0] is tv, v[1] is tg.
        store::scanTable(db, "0", {"tv", "tg"}, [&](qint64, const std::vector<QVariant>& v) {
            sum += v[0].toDouble() + v[1].toDouble();
        });
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * records);
}
BENCHMARK(BM_ScanReadingTwoFields)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

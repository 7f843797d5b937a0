// The report of the calculation memory (mem00a.rpt, calc.mdb table "0") for result tables of
// 500 to 80 000 records: the preparation alone (template, record order, totals), and the whole
// report written as a PDF (some 12 to 1 800 landscape pages). A report of 3 000 records is what a
// population of 36 clusters of 4 sub-plots and 25 species gives; 70 000 records what a thousand
// clusters of 111 trees of 60 species give. Time per record should stay flat from 3 000 on, and
// the memory (run a size alone under /usr/bin/time -v) should not grow with the pages.
//
// For the ten processing reports of a whole population, generate one with
//   processing_bench --generate DIR 111000 60 111
// and time `inventario-lote processar DIR/Pop_01 --relatorios todos` under /usr/bin/time -v.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <map>
#include <memory>

#include "reports/report_engine.h"
#include "store/population_db.h"
#include "workspace/population_folders.h"

namespace {

QGuiApplication& gui() {
    static int argc = 1;
    static char name[] = "report_bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    return *app;
}

struct Population {
    QTemporaryDir dir;
    QString folder;
};

// A population whose calc.mdb table "0" holds `records` species × UP × US records, each with
// trees in a few class and quality fields.
const Population& population(int records) {
    static std::map<int, std::unique_ptr<Population>> made;
    auto& p = made[records];
    if (p) return *p;
    p = std::make_unique<Population>();
    p->folder = workspace::createPopulation(QStringLiteral(INV_APP_DIR), p->dir.path());
    store::Database db(store::fileIn(p->folder, "calc.mdb"));
    store::Transaction t(db);
    store::RecordSet r(db, "0");
    QRandomGenerator random(7);
    for (int i = 0; i < records; ++i) {
        r.addNew();
        r.setValue("sp_amo_fisio", QStringLiteral("S%1_%2_%3")
                                       .arg(i % 25, 2, 10, QChar('0'))
                                       .arg(i / 100 + 1, 4, 10, QChar('0'))
                                       .arg(i % 4 + 1));
        r.setValue("Nome_Vulgar", QStringLiteral("Espécie %1").arg(i % 25));
        for (int k = 0; k < 6; ++k) {
            const QString cq =
                QStringLiteral("c%1q%2").arg(random.bounded(1, 13)).arg(random.bounded(1, 5));
            const double g = random.generateDouble() * 0.5;
            r.setValue("g" + cq, g);
            r.setValue("v" + cq, g * 9);
            r.setValue("f" + cq, 1);
        }
        r.update();
    }
    t.commit();
    return *p;
}

reports::ReportRequest request(int records) {
    reports::ReportRequest q;
    q.populationFolder = population(records).folder;
    q.templateName = "mem00a.rpt";
    return q;
}

void renderOnly(benchmark::State& state) {
    gui();
    const reports::ReportRequest q = request(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(reports::renderReport(q).content.records());
}

void wholePdf(benchmark::State& state) {
    gui();
    const reports::ReportRequest q = request(int(state.range(0)));
    const QString pdf = population(int(state.range(0))).dir.filePath("mem00a.pdf");
    for (auto _ : state) reports::writePdf(reports::renderReport(q), pdf);
}

BENCHMARK(renderOnly)->Arg(500)->Arg(3000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(wholePdf)
    ->Arg(500)
    ->Arg(3000)
    ->Arg(20000)
    ->Arg(80000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

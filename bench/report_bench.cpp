// The report of the calculation memory (mem00a.rpt, calc.mdb table "0") for result tables of
// 500 to 80 000 records: the preparation alone (template, record order, totals), and the whole
// report written as a PDF (some 12 to 1 800 landscape pages). Beside it, its floor: a plain Qt
// painter (QPdfWriter and QPainter::drawText) writing the same cells of the same pages at the
// same resolution, the texts of the cells taken beforehand; `por_pagina` (seconds a page) compares
// the two. A report of 3 000 records is what a population of 36 clusters of 4 sub-plots and 25
// species gives; 70 000 records what a thousand clusters of 111 trees of 60 species give. Time per
// record should stay flat from 3 000 on, and the memory (run a size alone under /usr/bin/time -v)
// should not grow with the pages.
//
// For the ten processing reports of a whole population, generate one with
//   processing_bench --generate DIR 111000 60 111
// and time `inventario-lote processar DIR/Pop_01 --relatorios todos` under /usr/bin/time -v.

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <map>
#include <memory>

#include "reports/record_cells.h"
#include "reports/report_engine.h"
#include "reports/report_pages.h"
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
    q.population = store::Population(population(records).folder);
    q.templateName = "mem00a.rpt";
    return q;
}

void renderOnly(benchmark::State& state) {
    gui();
    const reports::ReportRequest q = request(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(reports::renderReport(q).content.records());
}

void perPage(benchmark::State& state, int pages) {
    state.counters["paginas"] = pages;
    state.counters["por_pagina"] = benchmark::Counter(
        pages, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

int pagesOf(const QString& pdf) {
    QFile f(pdf);
    f.open(QIODevice::ReadOnly);
    return int(f.readAll().count("/Type /Page\n"));
}

void wholePdf(benchmark::State& state) {
    gui();
    const reports::ReportRequest q = request(int(state.range(0)));
    const QString pdf = population(int(state.range(0))).dir.filePath("mem00a.pdf");
    for (auto _ : state) reports::writePdf(reports::renderReport(q), pdf);
    perPage(state, pagesOf(pdf));
}

// The pages laid out, not painted: the template's table sample measured and the records split.
void layoutOnly(benchmark::State& state) {
    gui();
    const reports::RenderedReport report = reports::renderReport(request(int(state.range(0))));
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageLayout(reports::reportPageLayout(report));
        writer.setResolution(600);
        benchmark::DoNotOptimize(reports::ReportPages(report, writer).count());
    }
}

// What the floor paints: the pages' rows of cell texts as the report splits them, its header
// cells, title and population; taken before the timing.
struct FloorPages {
    QString title, folder, name;
    std::vector<QString> header;
    std::vector<std::vector<std::vector<QString>>> pages;  // page, row, cell
    std::vector<QString> totals;
    QPageLayout layout;
};

FloorPages floorPages(int records) {
    const reports::RenderedReport report = reports::renderReport(request(records));
    FloorPages f;
    f.title = report.title;
    f.folder = QFileInfo(report.population.folder()).fileName();
    f.name = report.name;
    f.header = reports::cellTexts(report.content.tableOpen);
    f.totals = reports::cellTexts(report.content.tableRest);
    f.layout = reports::reportPageLayout(report);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageLayout(f.layout);
    writer.setResolution(600);
    const reports::ReportPages pages(report, writer);
    for (int i = 0; i < pages.count(); ++i) {
        const auto [begin, end] = pages.recordsOn(i);
        f.pages.emplace_back();
        for (int k = begin; k < end; ++k) f.pages.back().push_back(report.content.cells(k));
    }
    return f;
}

// The floor: every page drawn with QPainter::drawText, cell by cell, under the title line and
// the header cells, with the page number and a rule line under each row and down each column.
void painterFloor(benchmark::State& state) {
    gui();
    const FloorPages f = floorPages(int(state.range(0)));
    const QString pdf = population(int(state.range(0))).dir.filePath("floor.pdf");
    for (auto _ : state) {
        QFile file(pdf);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QPdfWriter writer(&file);
        writer.setPageLayout(f.layout);
        writer.setResolution(600);
        QPainter p(&writer);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(7);
        QFont bold = font;
        bold.setBold(true);
        const QFontMetricsF metrics(font, &writer);
        const QRectF page = f.layout.paintRectPixels(600);
        const qreal width = page.width(), line = metrics.height() * 1.25;
        const size_t columns = f.pages.empty() || f.pages[0].empty() ? 6 : f.pages[0][0].size();
        // Columns: the first four as wide as their text, the numbers share the rest.
        std::vector<qreal> left(columns + 1, 0);
        for (size_t c = 0; c < columns; ++c)
            left[c + 1] = left[c] + (c < 4 ? width * 0.08 : width * 0.68 / qreal(columns - 4));
        const auto row = [&](const std::vector<QString>& cells, qreal y) {
            for (size_t c = 0; c < cells.size() && c < columns; ++c)
                p.drawText(QRectF(left[c] + 20, y, left[c + 1] - left[c] - 40, line),
                           (c < 4 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, cells[c]);
            p.drawLine(QPointF(0, y + line), QPointF(left[columns], y + line));
        };
        // The header: species, UP, US and name over two lines, the classes' title over the
        // class columns and their numbers under it, the total over two lines.
        const auto heading = [&](size_t cell, size_t from, size_t to, qreal y, qreal h) {
            if (cell < f.header.size())
                p.drawText(QRectF(left[from], y, left[to] - left[from], h),
                           Qt::AlignCenter | Qt::TextWordWrap, f.header[cell]);
        };
        for (size_t i = 0; i < f.pages.size(); ++i) {
            if (i > 0) writer.newPage();
            p.setFont(bold);
            p.drawText(QRectF(0, 0, width, line), Qt::AlignLeft, f.title);
            p.drawText(QRectF(0, 0, width, line), Qt::AlignRight, f.folder);
            p.drawLine(QPointF(0, line * 1.2), QPointF(width, line * 1.2));
            qreal y = line * 1.5;
            for (size_t c = 0; c < 4; ++c) heading(c, c, c + 1, y, line * 3);
            heading(4, 4, columns - 1, y, line);
            heading(5, columns - 1, columns, y, line * 3);
            for (size_t c = 4; c + 1 < columns; ++c) heading(c + 2, c, c + 1, y + line, line * 2);
            y += line * 3;
            p.setFont(font);
            const qreal top = y;
            for (const auto& cells : f.pages[i]) {
                row(cells, y);
                y += line;
            }
            if (i + 1 == f.pages.size()) {
                row(f.totals, y);
                y += line;
            }
            for (size_t c = 0; c <= columns; ++c)
                p.drawLine(QPointF(left[c], top), QPointF(left[c], y));
            p.drawLine(QPointF(0, page.height() - line), QPointF(width, page.height() - line));
            p.drawText(QRectF(0, page.height() - line, width, line), Qt::AlignLeft, f.name);
            p.drawText(QRectF(0, page.height() - line, width, line), Qt::AlignRight,
                       QStringLiteral("Página %1 de %2").arg(i + 1).arg(f.pages.size()));
        }
        p.end();
    }
    perPage(state, int(f.pages.size()));
}

BENCHMARK(renderOnly)->Arg(500)->Arg(3000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(layoutOnly)->Arg(3000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(wholePdf)
    ->Arg(500)
    ->Arg(3000)
    ->Arg(20000)
    ->Arg(80000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(painterFloor)
    ->Arg(3000)
    ->Arg(20000)
    ->Arg(80000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

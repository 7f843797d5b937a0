#include "reports/report_pages.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

#include "report_test_support.h"
#include "support/population_fixture.h"

namespace {

class ReportPagesTest : public testing::Test {
protected:
    void SetUp() override {
        reporttest::gui();
        pop = testsupport::createPopulation(dir.path());
    }
    // `records` records of calc.mdb table "0", each with one tree of basal area 0.01 × its
    // number in DAP class 2, quality 1.
    void fillCalc(int records) {
        store::Database db(store::fileIn(pop, "calc.mdb"));
        store::Transaction t(db);
        store::RecordSet r(db, "0");
        for (int i = 1; i <= records; ++i) {
            r.addNew();
            r.setValue("sp_amo_fisio", QStringLiteral("S%1_0001_1").arg(i, 4, 10, QChar('0')));
            r.setValue("Nome_Vulgar", QStringLiteral("Espécie %1").arg(i));
            r.setValue("gc2q1", 0.01 * i);
            r.update();
        }
        t.commit();
    }
    reports::RenderedReport mem00a() {
        reports::ReportRequest request;
        request.population = store::Population(pop);
        request.templateName = "mem00a.rpt";
        return reports::renderReport(request);
    }
    testsupport::TempFolder dir;
    QString pop;
};

// The buffer is declared before the writer that points to it, so the writer is destroyed first,
// while its device still exists. The resolution must match the 600 used for the printable area in
// the test below.
struct Pdf {
    QBuffer buffer;
    std::unique_ptr<QPdfWriter> writer;
    explicit Pdf(const reports::RenderedReport& report) {
        buffer.open(QIODevice::WriteOnly);
        writer = std::make_unique<QPdfWriter>(&buffer);
        writer->setPageLayout(reports::reportPageLayout(report));
        writer->setResolution(600);
    }
};

TEST_F(ReportPagesTest, ManyRecordsAreLaidOutPageByPageEachRecordOnceInOrder) {
    fillCalc(700);
    const reports::RenderedReport report = mem00a();
    ASSERT_EQ(report.content.records(), 700);
    Pdf pdf(report);
    std::vector<int> seen;
    const reports::ReportPages pages(report, *pdf.writer, [&](int done, int total) {
        seen.push_back(done);
        EXPECT_EQ(total, 700);
        return true;
    });
    ASSERT_FALSE(pages.cancelled());
    ASSERT_GE(pages.count(), 10);
    EXPECT_EQ(seen.back(), 700);
    int next = 0, most = 0, least = 700;
    for (int i = 0; i < pages.count(); ++i) {
        const auto [begin, end] = pages.recordsOn(i);
        if (begin == end) continue;  // the totals alone on the last page
        EXPECT_EQ(begin, next) << "page " << i + 1;
        next = end;
        if (i > 0 && i + 1 < pages.count()) {
            most = std::max(most, end - begin);
            least = std::min(least, end - begin);
        }
    }
    EXPECT_EQ(next, 700);
    EXPECT_EQ(most, least) << "every full page holds as many one-line rows";

    // The same pages as the document layout gives the whole report, give or take the last.
    reports::ReportDocument doc{store::Population(pop)};
    doc.documentLayout()->setPaintDevice(pdf.writer.get());
    doc.setDefaultFont(QFont("DejaVu Sans", 8));
    doc.setDocumentMargin(0);
    doc.setHtml(report.html());
    const QRectF printable = pdf.writer->pageLayout().paintRectPixels(600);
    const reports::BodyLayout whole =
        reports::layOutBody(doc, QSizeF(printable.width(), printable.height() * 0.9));
    EXPECT_NEAR(pages.count(), whole.pages, whole.pages / 8 + 1);

    QPainter painter(pdf.writer.get());
    for (int i = 0; i < pages.count(); ++i) {
        if (i > 0) pdf.writer->newPage();
        pages.paint(painter, i);
    }
    painter.end();
    EXPECT_GT(pdf.buffer.size(), 10000);
}

TEST_F(ReportPagesTest, StoppedWorkWritesNoFileAndLeavesAnOldOneAsItWas) {
    fillCalc(400);
    const reports::RenderedReport report = mem00a();
    const QString path = dir.path() + "/mem00a.pdf";
    for (const bool duringLayout : {true, false}) {
        SCOPED_TRACE(duringLayout ? "layout" : "painting");
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
        old.write("antigo");
        old.close();
        int calls = 0;
        const bool written = reports::writePdf(report, path, [&](int page, int, int, int) {
            ++calls;
            // The layout round stops at the first call with page 0. The painting round lets page 0
            // pass and stops once page 3 is reported.
            return duringLayout ? page != 0 : page < 3;
        });
        EXPECT_FALSE(written);
        EXPECT_GT(calls, 0);
        QFile again(path);
        ASSERT_TRUE(again.open(QIODevice::ReadOnly));
        EXPECT_EQ(again.readAll(), "antigo");
    }
    // The same report and path succeed without a callback, so the refusals above came from the
    // callback's answer.
    EXPECT_TRUE(reports::writePdf(report, path));
}

TEST_F(ReportPagesTest, ATableShorterThanAPageIsNotCutAtThePagesEnd) {
    QString cards;
    for (int i = 0; i < 40; ++i) {
        cards += QStringLiteral("<table width=\"100%\" border=\"1\"><tr><th>Unidade %1</th></tr>")
                     .arg(i);
        for (int r = 0; r < 7; ++r) cards += QStringLiteral("<tr><td>linha %1</td></tr>").arg(r);
        cards += QStringLiteral("</table><p></p>");
    }
    QTextDocument doc;
    doc.setHtml(cards);
    const qreal pageHeight = 700;
    doc.setPageSize(QSizeF(500, pageHeight));
    reports::keepTablesWhole(doc, pageHeight);
    int tables = 0;
    for (QTextFrame* f : doc.rootFrame()->childFrames()) {
        const QRectF r = doc.documentLayout()->frameBoundingRect(f);
        // Top and bottom must fall on the same page: 650 to 750 gives pages 0 and 1 and fails.
        // Taking 1 off the bottom lets a table from 700 to 1400 count as page 1 alone.
        EXPECT_EQ(int(r.top() / pageHeight), int((r.bottom() - 1) / pageHeight))
            << "card " << tables;
        ++tables;
    }
    EXPECT_EQ(tables, 40);
}

// Every line of a heading cell ends between two words: a column narrower than a word of its
// heading would show "Espéci|e" or "U|S".
std::vector<QString> headingsSplitInsideAWord(QTextDocument& doc) {
    std::vector<QString> split;
    for (QTextFrame* f : doc.rootFrame()->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(f);
        if (!table) continue;
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(0, c);
            if (cell.row() != 0 || cell.column() != c) continue;
            const QTextBlock block = cell.firstCursorPosition().block();
            const QString text = block.text();
            const QTextLayout* layout = block.layout();
            for (int i = 0; i + 1 < layout->lineCount(); ++i) {
                const int end = layout->lineAt(i).textStart() + layout->lineAt(i).textLength();
                if (end > 0 && end < text.size() && text[end - 1].isLetterOrNumber() &&
                    text[end].isLetterOrNumber())
                    split.push_back(text.left(end) + u'|' + text.mid(end));
            }
        }
    }
    return split;
}

TEST_F(ReportPagesTest, WideTotalsNeverSplitAHeadingInsideAWord) {
    // Totals of tens of millions in every class: the columns of numbers do not wrap.
    {
        store::Database db(store::fileIn(pop, "calc.mdb"));
        store::Transaction t(db);
        store::RecordSet r(db, "0");
        for (int i = 1; i <= 250; ++i) {
            r.addNew();
            r.setValue("sp_amo_fisio", QStringLiteral("S%1_0001_1").arg(i, 4, 10, QChar('0')));
            r.setValue("Nome_Vulgar", QStringLiteral("Espécie %1").arg(i));
            for (int k = 1; k <= 12; ++k) r.setValue(QStringLiteral("gc%1q1").arg(k), 123456.789);
            r.update();
        }
        t.commit();
    }
    const reports::RenderedReport report = mem00a();
    Pdf pdf(report);
    reports::ReportDocument doc{store::Population(pop)};
    doc.documentLayout()->setPaintDevice(pdf.writer.get());
    doc.setDefaultFont(QFont("DejaVu Sans", 8));
    doc.setDocumentMargin(0);
    doc.setHtml(report.html());
    const QRectF printable = pdf.writer->pageLayout().paintRectPixels(600);
    const reports::BodyLayout body =
        reports::layOutBody(doc, QSizeF(printable.width(), printable.height() * 0.9));
    const std::vector<QString> split = headingsSplitInsideAWord(doc);
    EXPECT_TRUE(split.empty()) << split.front().toStdString();
    EXPECT_LT(body.scale, 1) << "the body is painted smaller to keep the words whole";
    EXPECT_GT(body.scale, 0.6);
    // The pages of the rows come out of the same layout.
    const reports::ReportPages pages(report, *pdf.writer);
    EXPECT_GT(pages.count(), 3);
}

}  // namespace

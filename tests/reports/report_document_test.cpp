#include "reports/report_document.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextLayout>
#include <algorithm>

#include "report_test_support.h"
#include "support/population_fixture.h"

namespace {

// A table row of `cells` cells holding `text`, none of them allowed to wrap.
QString unwrappedRow(int cells, const QString& text) {
    QString row = QStringLiteral("<tr>");
    for (int i = 0; i < cells; ++i)
        row += QStringLiteral("<td style=\"white-space: nowrap\">%1 %2</td>").arg(text).arg(i);
    return row + QStringLiteral("</tr>");
}

QString table(const QString& attributes, const QString& rows) {
    return QStringLiteral("<table %1 cellspacing=\"0\" cellpadding=\"2\">%2</table>")
        .arg(attributes, rows);
}

struct FitCase {
    const char* name;
    QString html;
    reports::Orientation orientation;
    bool shrinks;  // laid out wider than the page and painted smaller
};

class ReportBodyLayout : public testing::TestWithParam<FitCase> {
protected:
    void SetUp() override { reporttest::gui(); }
};

// The right edge of the widest paragraph or table of the body, in layout units. A table of the
// body starts at the left edge (its bounding rectangle is placed at its first cell); a paragraph
// ends where its longest line does.
qreal rightEdge(QTextDocument& doc) {
    qreal right = 0;
    for (auto it = doc.rootFrame()->begin(); !it.atEnd(); ++it) {
        if (QTextFrame* frame = it.currentFrame()) {
            right = std::max(right, doc.documentLayout()->frameBoundingRect(frame).width());
        } else if (const QTextBlock b = it.currentBlock(); b.length() > 1) {
            right = std::max(right, doc.documentLayout()->blockBoundingRect(b).left() +
                                        b.layout()->maximumWidth());
        }
    }
    return right;
}

TEST_P(ReportBodyLayout, EveryLineOfTheBodyIsPrintedWithinThePageWidth) {
    const FitCase& c = GetParam();
    reports::RenderedReport report;
    report.orientation = c.orientation;
    QBuffer pdf;
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    QPdfWriter writer(&pdf);
    writer.setPageLayout(reports::reportPageLayout(report));
    writer.setResolution(600);
    const QRectF printable = writer.pageLayout().paintRectPixels(writer.resolution());
    const QSizeF body(printable.width(), printable.height() * 0.9);

    reports::ReportDocument doc{store::Population(QString{})};
    doc.documentLayout()->setPaintDevice(&writer);
    doc.setDocumentMargin(0);
    doc.setHtml(
        QStringLiteral("<html><body style=\"font-size: 7.5pt\">%1</body></html>").arg(c.html));
    const reports::BodyLayout layout = reports::layOutBody(doc, body);

    EXPECT_EQ(layout.scale < 1, c.shrinks) << "scale " << layout.scale;
    EXPECT_DOUBLE_EQ(doc.textWidth(), layout.page.width());
    EXPECT_NEAR(layout.page.width() * layout.scale, body.width(), 0.5);
    EXPECT_NEAR(layout.page.height() * layout.scale, body.height(), 0.5);
    // Column widths are rounded: a pixel or two past the edge are printed, never a column.
    EXPECT_LE(rightEdge(doc) * layout.scale, body.width() + 3);
    EXPECT_EQ(layout.pages, doc.pageCount());
    EXPECT_GE(layout.pages, 1);
}

const QString kLabel = QStringLiteral("Limite superior do total da população (m³)");

INSTANTIATE_TEST_SUITE_P(
    Tables, ReportBodyLayout,
    testing::Values(
        FitCase{"paragraph", QStringLiteral("<p>Variáveis do processamento</p>"),
                reports::Orientation::Portrait, false},
        FitCase{"paragraphThatDoesNotWrap",
                "<p style=\"white-space: nowrap\">" + kLabel.repeated(8) + "</p>",
                reports::Orientation::Portrait, true},
        FitCase{"tableAtFullWidth", table("width=\"100%\"", unwrappedRow(6, "12,5")),
                reports::Orientation::Portrait, false},
        FitCase{"labelsThatWrap",
                table("width=\"100%\"", "<tr><td>" + kLabel.repeated(6) + "</td><td>1</td></tr>"),
                reports::Orientation::Portrait, false},
        FitCase{"cellsThatDoNotWrap", table("width=\"100%\"", unwrappedRow(8, kLabel)),
                reports::Orientation::Portrait, true},
        FitCase{"cellsThatDoNotWrapOnManyPages",
                table("width=\"100%\"", unwrappedRow(6, kLabel).repeated(150)),
                reports::Orientation::Portrait, true},
        FitCase{"fixedWidth", table("width=\"9000\"", unwrappedRow(2, "1")),
                reports::Orientation::Landscape, true},
        FitCase{"wideForPortrait", table("width=\"100%\"", unwrappedRow(4, kLabel)),
                reports::Orientation::Portrait, true},
        FitCase{"wideForPortraitNotForLandscape", table("width=\"100%\"", unwrappedRow(4, kLabel)),
                reports::Orientation::Landscape, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Pictures outside the population are never read, whatever the template names: an absolute
// path, a path that climbs out of the folder (the window makes the population the current
// folder) or a link inside the folder to a picture outside. A picture of the folder itself is
// painted.
class ReportPictures : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override { reporttest::gui(); }
};

QImage solid(Qt::GlobalColor colour) {
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

int pixelsOf(const QImage& painted, QRgb colour) {
    int n = 0;
    for (int y = 0; y < painted.height(); ++y)
        for (int x = 0; x < painted.width(); ++x) n += painted.pixel(x, y) == colour;
    return n;
}

TEST_P(ReportPictures, OnlyPicturesOfThePopulationArePainted) {
    testsupport::TempFolder parent;
    const QString pop = parent.file("Pop_01");
    QDir().mkpath(pop);
    ASSERT_TRUE(solid(Qt::red).save(parent.file("fora.png")));
    ASSERT_TRUE(solid(Qt::green).save(pop + "/dentro.png"));
    ASSERT_TRUE(QFile::link(parent.file("fora.png"), pop + "/link.png"));
    const QString previous = QDir::currentPath();
    QDir::setCurrent(pop);

    const QString name = QString::fromUtf8(GetParam()).replace("ABS", parent.file("fora.png"));
    reports::ReportDocument doc{store::Population(pop)};
    doc.setHtml(QStringLiteral("<p><img src=\"%1\"></p><p><img src=\"dentro.png\"></p>").arg(name));
    QImage painted(400, 200, QImage::Format_RGB32);
    painted.fill(Qt::white);
    {
        QPainter p(&painted);
        doc.drawContents(&p);
    }
    QDir::setCurrent(previous);
    EXPECT_EQ(pixelsOf(painted, qRgb(255, 0, 0)), 0);
    EXPECT_EQ(pixelsOf(painted, qRgb(0, 255, 0)), 40 * 40);
}

INSTANTIATE_TEST_SUITE_P(Names, ReportPictures,
                         testing::Values("ABS", "../fora.png", "file:../fora.png", "link.png",
                                         "./../Pop_01/../fora.png"));

}  // namespace

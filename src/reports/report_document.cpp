#include "reports/report_document.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextDocument>
#include <QTextFrame>
#include <QUrl>

#include "measures/tree_measures.h"
#include "reports/distribution_chart.h"
#include "reports/height_chart.h"
#include "reports/report_pages.h"
#include "reports/word_breaks.h"
#include "store/error.h"

namespace reports {

namespace {

// How far past the page a laid-out body may end before it is painted smaller: rounding of the
// column widths, never a column.
constexpr qreal kWidthSlack = 0.002;

}  // namespace

ReportDocument::ReportDocument(store::Population population, QObject* parent)
    : QTextDocument(parent), population_(std::move(population)) {}

QVariant ReportDocument::loadResource(int type, const QUrl& name) {
    if (type != QTextDocument::ImageResource) return {};
    if (name.scheme() == u"grafico") {
        // A chart the program paints from the population's results, three times the size the
        // template gives it (600 × 340), so that it stays sharp on paper.
        if (const QString group = heightChartGroupOf(name.path()); !group.isEmpty()) {
            try {
                return paintHeightChart(
                    readHeightChart(population_, group, measures::startupPi, false), 1800, 1260);
            } catch (const store::Error&) {
                return {};  // nothing fitted yet: the report says so under its table
            }
        }
        const QString code = chartCodeOf(name.path());
        if (code.isEmpty()) return {};
        try {
            return paintDistributionChart(readDistributionChart(population_, code), 1800, 1020);
        } catch (const store::Error&) {
            return {};  // not processed yet: the report says so under its table
        }
    }
    QImage image = pictureOfTheFolder(name);
    if (image.isNull()) {
        // Without an image of its own for the name, Qt's image handler would read the file
        // itself, wherever it is: a refused name gets an empty picture.
        image = QImage(1, 1, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
    }
    return image;
}

QImage ReportDocument::pictureOfTheFolder(const QUrl& name) const {
    if (!name.scheme().isEmpty() && name.scheme() != u"file") return {};
    QString path = name.isLocalFile() ? name.toLocalFile() : name.path();
    if (QFileInfo(path).isRelative()) path = QDir(population_.folder()).filePath(path);
    const QString file = QFileInfo(path).canonicalFilePath();
    const QString folder = QFileInfo(population_.folder()).canonicalFilePath();
    if (file.isEmpty() || folder.isEmpty() || !file.startsWith(folder + u'/')) return {};
    return QImage(file);
}

QPageLayout reportPageLayout(const RenderedReport& report) {
    return QPageLayout(QPageSize(QPageSize::A4),
                       report.orientation == Orientation::Landscape ? QPageLayout::Landscape
                                                                    : QPageLayout::Portrait,
                       QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
}

BodyLayout layOutBody(QTextDocument& doc, QSizeF body) {
    BodyLayout layout{body, 1, 0};
    doc.setPageSize(body);
    keepCellWordsWhole(doc);
    // Column widths are rounded: a table at 100 % may end a pixel or two past the page, which
    // the painting lets through; only a body wider than that is laid out anew. A wider layout
    // can make a table wider still (columns in percent), hence a few rounds.
    for (int round = 0; round < 3; ++round) {
        const qreal needed = doc.documentLayout()->documentSize().width();
        if (needed <= layout.page.width() * (1 + kWidthSlack)) break;
        layout.scale = body.width() / needed;
        layout.page = QSizeF(needed, body.height() / layout.scale);
        doc.setPageSize(layout.page);
    }
    layout.pages = doc.pageCount();
    return layout;
}

void keepTablesWhole(QTextDocument& doc, qreal pageHeight) {
    const auto pageOf = [&](qreal y) { return int(y / pageHeight); };
    for (QTextFrame* f : doc.rootFrame()->childFrames()) {
        const QRectF r = doc.documentLayout()->frameBoundingRect(f);
        if (r.height() >= pageHeight * 0.95) continue;
        if (pageOf(r.top()) == pageOf(r.bottom() - 1)) continue;
        QTextFrameFormat format = f->frameFormat();
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        f->setFrameFormat(format);
    }
}

int paintReport(const RenderedReport& report, QPagedPaintDevice& device,
                const PaintProgress& progress) {
    const ReportPages pages(report, device, [&](int done, int total) {
        return !progress || progress(0, 0, done, total);
    });
    if (pages.cancelled()) return -1;
    const std::shared_ptr<void> held = report.content.reading();
    QPainter p(&device);
    if (!p.isActive())
        throw store::Error(
            QStringLiteral("O relatório %1 não pôde ser impresso.").arg(report.name));
    for (int i = 0; i < pages.count(); ++i) {
        if (progress && !progress(i + 1, pages.count(), 0, 0)) {
            p.end();
            return -1;
        }
        if (i > 0) device.newPage();
        pages.paint(p, i);
    }
    p.end();
    return pages.count();
}

bool writePdf(const RenderedReport& report, const QString& pdfPath, const PaintProgress& progress) {
    QSaveFile file(pdfPath);
    if (!file.open(QIODevice::WriteOnly))
        throw store::Error(QStringLiteral("O arquivo %1 não pode ser criado: %2")
                               .arg(pdfPath, file.errorString()));
    {
        QPdfWriter writer(&file);
        writer.setPageLayout(reportPageLayout(report));
        writer.setResolution(600);
        writer.setTitle(report.title.isEmpty() ? report.name : report.title);
        writer.setCreator(QStringLiteral("Inventário Florestal - Conglomerados"));
        if (paintReport(report, writer, progress) < 0) {
            file.cancelWriting();
            return false;
        }
    }
    if (!file.commit())
        throw store::Error(QStringLiteral("O arquivo %1 não pode ser gravado: %2")
                               .arg(pdfPath, file.errorString()));
    return true;
}

}  // namespace reports

namespace reports {

QString reportHeading(const RenderedReport& report) {
    // The heading is in the HTML before the records.
    const QString& lead = report.content.lead;
    static const QRegularExpression h1(
        QStringLiteral("<h1[^>]*>(.*?)</h1>"),
        QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = h1.match(lead);
    if (!m.hasMatch()) return report.name;
    QTextDocument text;
    text.setHtml(m.captured(1));
    const QString heading = text.toPlainText().simplified();
    return heading.isEmpty() ? report.name : heading;
}

}  // namespace reports

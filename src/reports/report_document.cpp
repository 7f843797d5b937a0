#include "reports/report_document.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QUrl>

#include "reports/distribution_chart.h"
#include "store/error.h"

namespace reports {

namespace {

// How far past the page a laid-out body may end before it is painted smaller: rounding of the
// column widths, never a column.
constexpr qreal kWidthSlack = 0.002;

}  // namespace

ReportDocument::ReportDocument(QString populationFolder, QObject* parent)
    : QTextDocument(parent), folder_(std::move(populationFolder)) {}

QVariant ReportDocument::loadResource(int type, const QUrl& name) {
    if (type != QTextDocument::ImageResource) return {};
    if (name.scheme() == u"grafico") {
        // A chart the program paints from the population's results, three times the size the
        // template gives it (600 × 340), so that it stays sharp on paper.
        const QString code = chartCodeOf(name.path());
        if (code.isEmpty()) return {};
        try {
            return paintDistributionChart(readDistributionChart(folder_, code), 1800, 1020);
        } catch (const store::Error&) {
            return {};  // not processed yet: the report says so under its table
        }
    }
    if (!name.scheme().isEmpty() && name.scheme() != u"file") return {};
    QString path = name.isLocalFile() ? name.toLocalFile() : name.path();
    if (QFileInfo(path).isRelative()) path = QDir(folder_).filePath(path);
    const QString file = QFileInfo(path).canonicalFilePath();
    const QString folder = QFileInfo(folder_).canonicalFilePath();
    if (file.isEmpty() || folder.isEmpty() || !file.startsWith(folder + u'/')) return {};
    QImage image(file);
    if (image.isNull()) return {};
    return image;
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

namespace {

QFont reportFont(qreal points, bool bold = false) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

}  // namespace

int paintReport(const RenderedReport& report, QPagedPaintDevice& device) {
    ReportDocument doc(report.populationFolder);
    doc.documentLayout()->setPaintDevice(&device);
    doc.setDefaultFont(reportFont(8));
    doc.setDocumentMargin(0);
    doc.setHtml(report.html);

    const QRectF page = device.pageLayout().paintRectPixels(device.logicalDpiY());
    const qreal width = page.width();
    const QFont headFont = reportFont(8.5, true);
    const QFont footFont = reportFont(7);
    const QFontMetricsF head(headFont, &device), foot(footFont, &device);
    const qreal gap = device.logicalDpiY() * 3 / 25.4;  // 3 mm between the rules and the body
    const qreal headerHeight = head.height() + gap;
    const qreal footerHeight = foot.height() + gap;
    const qreal bodyHeight = page.height() - headerHeight - footerHeight;
    const BodyLayout body = layOutBody(doc, QSizeF(width, bodyHeight));
    const int pages = body.pages;

    QPainter p(&device);
    if (!p.isActive())
        throw store::Error(
            QStringLiteral("O relatório %1 não pôde ser impresso.").arg(report.name));
    const QPen rule(Qt::black, device.logicalDpiY() / 200.0);
    const QString printed = QStringLiteral("%1 — %2").arg(
        report.name, report.printedAt.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
    const QString folderName = QFileInfo(report.populationFolder).fileName();
    for (int i = 0; i < pages; ++i) {
        if (i > 0) device.newPage();
        p.setFont(headFont);
        p.setPen(Qt::black);
        const qreal folderWidth = head.horizontalAdvance(folderName) + gap;
        p.drawText(QRectF(0, 0, width - folderWidth, head.height()),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   head.elidedText(report.title, Qt::ElideRight, width - folderWidth));
        p.drawText(QRectF(0, 0, width, head.height()), Qt::AlignRight | Qt::AlignVCenter,
                   folderName);
        p.setPen(rule);
        p.drawLine(QPointF(0, head.height() + gap / 3), QPointF(width, head.height() + gap / 3));

        const qreal footTop = page.height() - foot.height();
        p.drawLine(QPointF(0, footTop - gap / 3), QPointF(width, footTop - gap / 3));
        p.setFont(footFont);
        p.drawText(QRectF(0, footTop, width, foot.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   printed);
        p.drawText(QRectF(0, footTop, width, foot.height()), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("Página %1 de %2").arg(i + 1).arg(pages));

        p.save();
        p.translate(0, headerHeight);
        p.scale(body.scale, body.scale);
        p.translate(0, -i * body.page.height());
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(0, i * body.page.height(), body.page.width() * (1 + kWidthSlack),
                              body.page.height());
        p.setClipRect(context.clip);
        doc.documentLayout()->draw(&p, context);
        p.restore();
    }
    p.end();
    return pages;
}

void writePdf(const RenderedReport& report, const QString& pdfPath) {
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
        paintReport(report, writer);
    }
    if (!file.commit())
        throw store::Error(QStringLiteral("O arquivo %1 não pode ser gravado: %2")
                               .arg(pdfPath, file.errorString()));
}

}  // namespace reports

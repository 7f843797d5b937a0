#pragma once

// Lays a rendered report out on A4 pages: the heading line at the top of every page, the page
// number and the time of printing at the bottom, the header rows of a table repeated on every
// page it runs over. The same painting serves the PDF file and the printer.

#include <QDateTime>
#include <QImage>
#include <QPageLayout>
#include <QString>
#include <QTextDocument>
#include <functional>

#include "reports/report_render.h"
#include "reports/report_template.h"
#include "store/population.h"

class QPagedPaintDevice;

namespace reports {

struct RenderedReport {
    QString name;   // the template's file name, e.g. "mem00a.rpt"
    QString title;  // the heading line
    ReportContent content;
    Orientation orientation = Orientation::Portrait;
    store::Population population;  // the only place a report may take a picture from
    QDateTime printedAt;

    QString html() const { return content.html(); }  // the whole document
};

// A report's HTML as a document that loads nothing from outside: no address of the network and
// no file outside the population folder; pictures of the folder itself are allowed, and the
// charts the program paints from the population's results ("grafico:distribuicao").
class ReportDocument : public QTextDocument {
public:
    explicit ReportDocument(store::Population population, QObject* parent = nullptr);

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    store::Population population_;
    // The picture a name gives when it is a file inside the population folder (links
    // resolved); a null image otherwise.
    QImage pictureOfTheFolder(const QUrl& name) const;
};

// A4 with 12 mm margins, in the template's orientation.
QPageLayout reportPageLayout(const RenderedReport& report);

// How the body of a report sits on its pages.
struct BodyLayout {
    QSizeF page;      // the document's page: the body of one printed page in layout units
    qreal scale = 1;  // layout units to device pixels; below 1 when the body is painted smaller
    int pages = 0;
};

// Lays the document out on pages of `body` (device pixels: the printable width and the height
// left between the heading and the foot). A table that cannot be as narrow as the page (cells
// that do not wrap, fixed widths) would run off its right edge and be cut: the body is then
// laid out as wide as it needs and painted smaller, so that none of it is cut.
BodyLayout layOutBody(QTextDocument& doc, QSizeF body);

// Told how far the work is: the records laid out (`page` 0) or the page being painted (1-based)
// of `pages`; returns false to stop the work.
using PaintProgress = std::function<bool(int page, int pages, int records, int total)>;

// A table shorter than a page that the page's end would cut (a card of the headers, a block of
// the statistics) starts on the next page; every such table is moved, in document order.
void keepTablesWhole(QTextDocument& doc, qreal pageHeight);

// Paints every page on the device in the page layout it has now; returns the number of pages,
// or -1 when `progress` stopped it.
int paintReport(const RenderedReport& report, QPagedPaintDevice& device,
                const PaintProgress& progress = {});

// Writes the report as a PDF file (created anew, or left as it was when `progress` stops the
// work: then false is returned); throws a store::Error naming the file when it cannot be written.
bool writePdf(const RenderedReport& report, const QString& pdfPath,
              const PaintProgress& progress = {});

}  // namespace reports

namespace reports {

// The report's own title for a window or a progress line: the text of its first <h1> (entities
// read, tags left out), the template's file name when it has none.
QString reportHeading(const RenderedReport& report);

}  // namespace reports

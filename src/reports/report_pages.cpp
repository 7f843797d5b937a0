#include "reports/report_pages.h"

#include <QAbstractTextDocumentLayout>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QPagedPaintDevice>
#include <QRawFont>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextTable>
#include <algorithm>
#include <map>

#include "store/error.h"

namespace reports {

namespace {

// Records laid out by the document layout itself below this many: the layout of a few pages is
// quick, and the document's own rendering of them is exact.
constexpr int kRowsOfTheirOwn = 200;
// The records of the sample the column widths are taken from: the first ones and some spread
// over the whole table (the widest numbers are seldom all at the start).
constexpr int kSampleFirst = 60;
constexpr int kSampleSpread = 60;

QFont reportFont(qreal points, bool bold = false) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// A plain substring count. Closing tags do not match, since "</tr" does not contain "<tr".
int countOf(const QString& html, const QString& tag) {
    return int(html.count(tag, Qt::CaseInsensitive));
}

// How one column of the records is drawn, measured on the first sample record. Horizontal
// positions are in layout units, before the body's scale is applied; font is an index into both
// fonts and glyphCache.
struct CellStyle {
    qreal left = 0, right = 0;          // the cell's box
    qreal textLeft = 0, textRight = 0;  // where its text may go
    Qt::Alignment align = Qt::AlignLeft;
    bool wrap = false;
    int font = 0;
    QColor color = Qt::black;
    QBrush background;
    qreal borderLeft = 0, borderRight = 0, borderTop = 0, borderBottom = 0;
    QColor borderColor = Qt::black;
};

// glyphs and advances run in parallel, and width is the sum of the advances.
struct GlyphText {
    std::vector<quint32> glyphs;
    std::vector<qreal> advances;
    qreal width = 0;
};

}  // namespace

struct ReportPages::Layout {
    RenderedReport report;
    QRectF pageRect;  // the printable rectangle in device pixels
    qreal dpi = 600;
    QFont headFont, footFont;
    qreal headHeight = 0, footHeight = 0, gap = 0, headerHeight = 0;
    BodyLayout body;
    int pages = 0;
    bool cancelled = false;

    // One document (every report but those of many table rows).
    std::unique_ptr<ReportDocument> whole;

    // Records as rows.
    bool rows = false;
    // first holds the lead, the header rows and the sample; cont the header rows for later pages;
    // tail the totals and the text after the table. The records inside first and cont serve for
    // measuring and are clipped away when painting.
    std::unique_ptr<ReportDocument> first, cont, tail;
    std::vector<CellStyle> cells;
    std::vector<QRawFont> fonts;
    // One cache per entry of fonts, from code point to glyph and advance. The two vectors must
    // grow together.
    std::vector<QHash<char32_t, std::pair<quint32, qreal>>> glyphCache;
    qreal rowHeight = 0, lineSpacing = 0, ascent = 0, textOffset = 0;
    bool sameHeights = false;  // every record one line high: no need to read them to paginate
    qreal firstTop = 0, contTop = 0;    // where the first record's text starts on page 1 / later
    qreal tailTop = 0, tailHeight = 0;  // the tail document's first text line and its height
    std::vector<int> pageStart;         // the first record of every page
    int tailPage = 0;
    qreal tailY = 0;

    std::unique_ptr<ReportDocument> document(const QString& html, QPagedPaintDevice& device) {
        auto doc = std::make_unique<ReportDocument>(report.population);
        doc->documentLayout()->setPaintDevice(&device);
        doc->setDefaultFont(reportFont(8));
        doc->setDocumentMargin(0);
        doc->setHtml(html);
        return doc;
    }

    // Maps code points to glyphs one by one, without kerning or ligatures, so a text's width is a
    // plain sum and a character needs looking up once per font. Going through UCS-4 keeps a
    // surrogate pair together. A character for which the font returns no index gets glyph 0.
    GlyphText shape(const QString& text, int font) {
        GlyphText g;
        auto& cache = glyphCache[font];
        const QRawFont& raw = fonts[font];
        for (const char32_t c : text.toUcs4()) {
            auto it = cache.find(c);
            if (it == cache.end()) {
                const QList<quint32> index = raw.glyphIndexesForString(QString::fromUcs4(&c, 1));
                const quint32 glyph = index.isEmpty() ? 0 : index[0];
                const QList<QPointF> advance = raw.advancesForGlyphIndexes({glyph});
                it = cache.insert(c, {glyph, advance.isEmpty() ? 0 : advance[0].x()});
            }
            g.glyphs.push_back(it->first);
            g.advances.push_back(it->second);
            g.width += it->second;
        }
        return g;
    }

    // The lines of a cell's text: broken at its line breaks and, where the cell wraps, between
    // words at its width.
    std::vector<QString> lines(const QString& text, const CellStyle& cell) {
        std::vector<QString> out;
        for (const QString& part : text.split(u'\n')) {
            if (!cell.wrap) {
                out.push_back(part);
                continue;
            }
            const qreal width = cell.textRight - cell.textLeft;
            QString line;
            for (const QString& word : part.split(u' ', Qt::SkipEmptyParts)) {
                const QString candidate = line.isEmpty() ? word : line + u' ' + word;
                // The first word of a line is taken without a test, so a word wider than the cell
                // gets a line of its own instead of an empty line before it.
                if (!line.isEmpty() && shape(candidate, cell.font).width > width) {
                    out.push_back(line);
                    line = word;
                } else {
                    line = candidate;
                }
            }
            // Also pushes the empty line of an empty part, so that a text yields at least one line
            // and blank lines keep their height.
            out.push_back(line);
        }
        return out;
    }

    // The cell with the most lines decides. rowHeight already contains one line, so a record whose
    // tallest cell has three lines is rowHeight + 2 * lineSpacing high. Cells that neither wrap
    // nor contain a break are not split at all, which saves shaping their text.
    qreal recordHeight(const std::vector<QString>& texts) {
        size_t most = 1;
        for (size_t c = 0; c < texts.size() && c < cells.size(); ++c)
            if (cells[c].wrap || texts[c].contains(u'\n'))
                most = std::max(most, lines(texts[c], cells[c]).size());
        return rowHeight + qreal(most - 1) * lineSpacing;
    }

    bool takeRowStyles(QPagedPaintDevice& device);
    void paginate(const Progress& progress);
    void paintRows(QPainter& p, int page);
};

namespace {

// The top-level table of a document that holds the records: the first after `tablesBefore`.
QTextTable* recordsTable(QTextDocument& doc, int tablesBefore) {
    int seen = 0;
    // Looks at the direct children of the root frame, so a table nested in another is not counted.
    // Frames that are not tables are passed over.
    for (QTextFrame* f : doc.rootFrame()->childFrames())
        if (auto* t = qobject_cast<QTextTable*>(f)) {
            if (seen == tablesBefore) return t;
            ++seen;
        }
    return nullptr;
}

// The top of the cell's first line of text, not of its box: padding and border lie above it.
qreal blockTop(QTextDocument& doc, const QTextTableCell& cell) {
    return doc.documentLayout()->blockBoundingRect(cell.firstCursorPosition().block()).top();
}

// Column widths as the sample's layout gives them, fixed on another table of the same columns.
std::vector<qreal> columnWidths(QTextDocument& doc, QTextTable* table) {
    const int columns = table->columns();
    std::vector<qreal> left(columns, -1);
    for (int r = 0; r < table->rows(); ++r)
        for (int c = 0; c < columns; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            // -1 marks a column not measured yet. A cell that spans columns says nothing about the
            // single ones, so the first row with a plain cell there is used.
            if (left[c] < 0 && cell.column() == c && cell.columnSpan() == 1)
                left[c] = doc.documentLayout()
                              ->blockBoundingRect(cell.firstCursorPosition().block())
                              .left();
        }
    const qreal right = doc.documentLayout()->frameBoundingRect(table).right();
    std::vector<qreal> widths(columns, 0);
    for (int c = 0; c < columns; ++c) {
        // A column without any plain cell makes the result empty, and the caller gives up on
        // painting rows. Otherwise a width runs from one text start to the next: starts at 10 and
        // 60 with the table's right edge at 130 give 50 and 70.
        if (left[c] < 0) return {};
        widths[c] = (c + 1 < columns ? left[c + 1] : right) - left[c];
    }
    return widths;
}

// `px`: device pixels of a CSS pixel, the unit of fixed lengths.
void fixWidths(QTextTable* table, const std::vector<qreal>& widths, qreal px) {
    // A table with another number of columns keeps the widths its own layout gives it.
    if (!table || int(widths.size()) != table->columns()) return;
    QTextTableFormat format = table->format();
    QList<QTextLength> lengths;
    // The layout multiplies fixed lengths by the device's pixel ratio, so it is divided out first:
    // at 600 dpi px is 6.25, and 625 device pixels are stored as 100.
    for (const qreal w : widths) lengths << QTextLength(QTextLength::FixedLength, w / px);
    format.setColumnWidthConstraints(lengths);
    table->setFormat(format);
}

}  // namespace

// Builds the three part documents and measures the row styles from them. Returns false when the
// records do not suit plain rows, for example a record of several table rows, a column that cannot
// be measured or a lead that leaves no room for a record. Members may be half filled by then; the
// constructor clears them.
bool ReportPages::Layout::takeRowStyles(QPagedPaintDevice& device) {
    const ReportContent& content = report.content;
    const int count = content.records();
    std::vector<int> sample;
    for (int k = 0; k < std::min(count, kSampleFirst); ++k) sample.push_back(k);
    for (int i = 1; i <= kSampleSpread; ++i) {
        // Spreads the picks up to the last record; those below kSampleFirst are in the sample
        // already. With 200 records i = 18 gives 59 and is skipped, i = 19 gives 63 and i = 60
        // gives 199. The 64-bit product cannot overflow for large tables.
        const int k = int(qint64(count - 1) * i / kSampleSpread);
        if (k >= kSampleFirst) sample.push_back(k);
    }
    // unique removes neighbouring repeats, which suffices because the picks are in ascending
    // order.
    sample.erase(std::unique(sample.begin(), sample.end()), sample.end());
    QString rowsHtml;
    for (const int k : sample) {
        const QString html = content.record(k);
        // Row painting treats a record as exactly one table row.
        if (countOf(html, QStringLiteral("<tr")) != 1) return false;
        rowsHtml += html;
    }
    static const QRegularExpression styleBlock(
        QStringLiteral("<style[^>]*>(.*?)</style>"),
        QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption);
    // The later pages and the tail need the lead's styles but not its visible text, so the style
    // blocks alone are carried over.
    QString css;
    for (auto it = styleBlock.globalMatch(content.lead); it.hasNext();)
        css += it.next().captured(1);
    const QString head = QStringLiteral("<html><head><style>%1</style></head><body>").arg(css);
    const QString end = QStringLiteral("</body></html>");
    const int tablesBefore = countOf(content.lead, QStringLiteral("<table"));
    const int headRows = countOf(content.tableOpen, QStringLiteral("<tr"));

    first = document(
        content.lead + content.tableOpen + rowsHtml + content.tableRest + content.trailer, device);
    // May widen the page and lower the scale. cont and tail are then given the same width, so that
    // one scale fits the three documents.
    body = layOutBody(*first, body.page);
    QTextTable* table = recordsTable(*first, tablesBefore);
    // The rows below are addressed by number, so the header rows and the whole sample must really
    // be in the table.
    if (!table || table->rows() < headRows + int(sample.size())) return false;
    const std::vector<qreal> widths = columnWidths(*first, table);
    if (widths.empty()) return false;
    const qreal px = device.logicalDpiY() / 96.0;  // a CSS pixel in device pixels
    // The sample keeps its own widths; its first page shows the lead and the header rows.
    fixWidths(table, widths, px);
    // Setting the text width drops the page height, so the document becomes one continuous strip.
    // The distances between rows measured below then contain no jumps at page ends.
    first->setTextWidth(body.page.width());

    auto& layout = *first->documentLayout();
    const int r0 = headRows;
    std::map<QString, int> fontIndex;
    for (int c = 0; c < table->columns(); ++c) {
        const QTextTableCell cell = table->cellAt(r0, c);
        // A column covered by a spanning cell is skipped. cells thus has one entry per cell of the
        // row, in the order in which cellTexts returns the texts.
        if (cell.column() != c) continue;
        const QTextBlock block = cell.firstCursorPosition().block();
        const QRectF box = layout.blockBoundingRect(block);
        const QTextTableCellFormat f = cell.format().toTableCellFormat();
        CellStyle s;
        s.borderLeft = f.leftBorder() * px;
        s.borderRight = f.rightBorder() * px;
        s.borderTop = f.topBorder() * px;
        s.borderBottom = f.bottomBorder() * px;
        if (f.hasProperty(QTextFormat::TableCellRightBorderBrush))
            s.borderColor = f.rightBorderBrush().color();
        else if (f.hasProperty(QTextFormat::TableCellBottomBorderBrush))
            s.borderColor = f.bottomBorderBrush().color();
        // A padding set on the cell itself goes before the table's common one; the same holds for
        // the right and the top.
        const qreal padLeft = f.hasProperty(QTextFormat::TableCellLeftPadding)
                                  ? f.leftPadding()
                                  : table->format().cellPadding();
        const qreal padRight = f.hasProperty(QTextFormat::TableCellRightPadding)
                                   ? f.rightPadding()
                                   : table->format().cellPadding();
        const qreal padTop = f.hasProperty(QTextFormat::TableCellTopPadding)
                                 ? f.topPadding()
                                 : table->format().cellPadding();
        s.textLeft = box.left();
        s.textRight = box.right();
        // The block's rectangle covers the text area, so the box is found by going outwards: text
        // at 100 with padding 2 at px 6.25 and no border puts the left edge at 87.5.
        s.left = box.left() - padLeft * px - s.borderLeft;
        s.right = box.right() + padRight * px + s.borderRight;
        if (c == 0) textOffset = padTop * px + s.borderTop;
        if (f.background().style() != Qt::NoBrush) s.background = f.background();
        s.align = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        s.wrap = !block.blockFormat().nonBreakableLines();
        QTextCharFormat chars = block.charFormat();
        // Inline formatting sits on the text fragments, so the first fragment speaks for the whole
        // cell. An empty cell has none and falls back on the block's format.
        if (block.begin() != block.end()) chars = block.begin().fragment().charFormat();
        const QFont font = chars.font().resolve(first->defaultFont());
        if (chars.foreground().style() != Qt::NoBrush) s.color = chars.foreground().color();
        // Cells in the same font share one entry, and with it the glyph cache and the runs
        // collected while painting.
        const QString key = font.key();
        auto it = fontIndex.find(key);
        if (it == fontIndex.end()) {
            QRawFont raw = QRawFont::fromFont(font);
            // A font given in pixels has no point size; 96 pixels to 72 points gives the factor
            // 0.75. The raw font is then sized for the device: 8 points at 600 dpi are about 66.7
            // pixels.
            const qreal points =
                font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 0.75;
            raw.setPixelSize(points * device.logicalDpiY() / 72.0);
            fonts.push_back(raw);
            glyphCache.emplace_back();
            it = fontIndex.emplace(key, int(fonts.size()) - 1).first;
        }
        s.font = it->second;
        cells.push_back(s);
    }
    if (cells.empty()) return false;
    // Both conditions are needed: no break inside a record and no cell that could wrap.
    sameHeights =
        content.singleLineRecords &&
        std::none_of(cells.begin(), cells.end(), [](const CellStyle& c) { return c.wrap; });
    // Cells of one row are side by side: the box of each ends where the next begins.
    for (size_t c = 0; c + 1 < cells.size(); ++c) cells[c].right = cells[c + 1].left;
    // The first cell's font sets the baseline for the whole row, so that texts in different fonts
    // stand on one line.
    ascent = fonts[cells[0].font].ascent();
    lineSpacing = 0;
    for (const QRawFont& f : fonts) lineSpacing = std::max(lineSpacing, f.ascent() + f.descent());
    firstTop = blockTop(*first, table->cellAt(r0, 0));
    rowHeight = 0;
    for (int i = 1; i < int(sample.size()); ++i) {
        const qreal h = blockTop(*first, table->cellAt(r0 + i, 0)) -
                        blockTop(*first, table->cellAt(r0 + i - 1, 0));
        // The smallest distance between neighbouring sample rows is taken as the height of a
        // one-line record: 90, 150, 90 gives 90. Taller records get their extra lines in
        // recordHeight.
        if (h > 0 && (rowHeight == 0 || h < rowHeight)) rowHeight = h;
    }
    // Used when no distance was measured: one line with the top offset above and below it.
    if (rowHeight == 0) rowHeight = lineSpacing + 2 * textOffset;
    // Pagination puts record 0 on the first page without asking whether it fits, so a lead that
    // leaves no room for one row is handed to the whole-document layout.
    if (firstTop - textOffset + rowHeight > body.page.height()) return false;

    // Later pages: the header rows alone above the records.
    cont = document(head + content.tableOpen + content.record(0) + content.tableRest + end, device);
    cont->setTextWidth(body.page.width());
    QTextTable* contTable = recordsTable(*cont, 0);
    if (!contTable || contTable->rows() <= headRows) return false;
    fixWidths(contTable, widths, px);
    // Record 0 is in this document so that the top of the text below the header rows can be
    // measured.
    contTop = blockTop(*cont, contTable->cellAt(headRows, 0));

    // The rows after the records (totals) and what follows the table.
    const qsizetype openEnd = content.tableOpen.indexOf(u'>');
    const bool tailRows = countOf(content.tableRest, QStringLiteral("<tr")) > 0;
    // For the totals the opening table tag alone is reused, up to its ">", so that the header rows
    // are not repeated above them. Without such rows the table is left out altogether.
    tail = document(
        head + (tailRows ? content.tableOpen.left(openEnd + 1) + content.tableRest : QString()) +
            content.trailer + end,
        device);
    tail->setTextWidth(body.page.width());
    tailTop = 0;
    if (tailRows) {
        QTextTable* tailTable = recordsTable(*tail, 0);
        if (!tailTable) return false;
        fixWidths(tailTable, widths, px);
        tailTop = blockTop(*tail, tailTable->cellAt(0, 0));
    }
    // Measured from the first line of the totals, or from the top of the document when there are
    // none, to the document's end.
    tailHeight = tail->documentLayout()->documentSize().height() - tailTop;
    return true;
}

void ReportPages::Layout::paginate(const Progress& progress) {
    const ReportContent& content = report.content;
    const int count = content.records();
    const qreal bottom = body.page.height();
    const std::shared_ptr<void> held = sameHeights ? nullptr : content.reading();
    pageStart = {0};
    qreal y = firstTop;  // where the next record's text starts
    for (int k = 0; k < count; ++k) {
        if (progress && k % 500 == 0 && !progress(k, count)) {
            cancelled = true;
            return;
        }
        const qreal h = sameHeights ? rowHeight : recordHeight(content.cells(k));
        if (y - textOffset + h > bottom && k > pageStart.back()) {
            pageStart.push_back(k);
            y = contTop;
        }
        y += h;
    }
    if (progress) progress(count, count);
    tailPage = int(pageStart.size()) - 1;
    tailY = y;
    if (y + tailHeight > bottom && tailHeight > 0) {
        tailPage += 1;
        tailY = contTop;
    }
    pages = tailPage + 1;
}

void ReportPages::Layout::paintRows(QPainter& p, int page) {
    const ReportContent& content = report.content;
    const qreal width = body.page.width() * 1.002;
    const bool firstPage = page == 0;
    QTextDocument& headDoc = firstPage ? *first : *cont;
    const qreal top = firstPage ? firstTop : contTop;
    {
        p.save();
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(0, 0, width, top - textOffset);
        p.setClipRect(context.clip);
        headDoc.documentLayout()->draw(&p, context);
        p.restore();
    }
    const std::shared_ptr<void> held = content.reading();
    const int begin = page < int(pageStart.size()) ? pageStart[page] : content.records();
    const int end = page + 1 < int(pageStart.size()) ? pageStart[page + 1] : content.records();
    std::map<std::pair<int, QRgb>, std::pair<QList<quint32>, QList<QPointF>>> runs;
    std::vector<qreal> bottoms;
    qreal y = top;
    for (int k = begin; k < end; ++k) {
        const std::vector<QString> texts = content.cells(k);
        const qreal h = recordHeight(texts);
        for (size_t c = 0; c < cells.size() && c < texts.size(); ++c) {
            const CellStyle& cell = cells[c];
            if (cell.background.style() != Qt::NoBrush)
                p.fillRect(QRectF(cell.left, y - textOffset, cell.right - cell.left, h),
                           cell.background);
            qreal baseline = y + ascent;
            for (const QString& line : lines(texts[c], cell)) {
                const GlyphText g = shape(line, cell.font);
                qreal x = cell.textLeft;
                if (cell.align & Qt::AlignRight)
                    x = cell.textRight - g.width;
                else if (cell.align & Qt::AlignHCenter)
                    x = (cell.textLeft + cell.textRight - g.width) / 2;
                auto& run = runs[{cell.font, cell.color.rgba()}];
                for (size_t i = 0; i < g.glyphs.size(); ++i) {
                    run.first << g.glyphs[i];
                    run.second << QPointF(x, baseline);
                    x += g.advances[i];
                }
                baseline += lineSpacing;
            }
        }
        y += h;
        bottoms.push_back(y - textOffset);
    }
    // Borders: one line down each column edge, one across under each row.
    if (!bottoms.empty()) {
        const qreal rowsTop = top - textOffset;
        for (const CellStyle& cell : cells) {
            if (cell.borderLeft > 0) {
                p.setPen(QPen(cell.borderColor, cell.borderLeft));
                const qreal x = cell.left + cell.borderLeft / 2;
                p.drawLine(QPointF(x, rowsTop), QPointF(x, bottoms.back()));
            }
            if (cell.borderRight > 0) {
                p.setPen(QPen(cell.borderColor, cell.borderRight));
                const qreal x = cell.right - cell.borderRight / 2;
                p.drawLine(QPointF(x, rowsTop), QPointF(x, bottoms.back()));
            }
        }
        const CellStyle& any = cells.back();
        if (any.borderBottom > 0) {
            p.setPen(QPen(any.borderColor, any.borderBottom));
            for (const qreal b : bottoms)
                p.drawLine(QPointF(cells.front().left, b - any.borderBottom / 2),
                           QPointF(cells.back().right, b - any.borderBottom / 2));
        }
    }
    if (page == tailPage) {
        // The rows after the records and the rest, placed under the last record.
        const qreal at = page == int(pageStart.size()) - 1 ? y : tailY;
        p.save();
        p.translate(0, at - tailTop);
        const qreal clipTop = tailTop - textOffset;
        const qreal clipBottom = body.page.height() - (at - tailTop);
        tail->drawContents(&p, QRectF(0, clipTop, width, clipBottom - clipTop));
        p.restore();
    }
    for (const auto& [key, run] : runs) {
        QGlyphRun glyphs;
        glyphs.setRawFont(fonts[key.first]);
        glyphs.setGlyphIndexes(run.first);
        glyphs.setPositions(run.second);
        p.setPen(QColor::fromRgba(key.second));
        p.drawGlyphRun(QPointF(0, 0), glyphs);
    }
}

ReportPages::ReportPages(const RenderedReport& report, QPagedPaintDevice& device,
                         const Progress& progress)
    : layout_(std::make_unique<Layout>()) {
    // The report is copied into the layout, so painting later does not depend on the caller's
    // object.
    Layout& l = *layout_;
    l.report = report;
    l.dpi = device.logicalDpiY();
    l.pageRect = device.pageLayout().paintRectPixels(device.logicalDpiY());
    l.headFont = reportFont(8.5, true);
    l.footFont = reportFont(7);
    const QFontMetricsF head(l.headFont, &device), foot(l.footFont, &device);
    l.gap = l.dpi * 3 / 25.4;  // 3 mm between the rules and the body
    l.headHeight = head.height();
    l.footHeight = foot.height();
    l.headerHeight = l.headHeight + l.gap;
    // What is left after the heading line, the foot line and a gap for each.
    const qreal bodyHeight = l.pageRect.height() - l.headerHeight - (l.footHeight + l.gap);
    l.body = BodyLayout{QSizeF(l.pageRect.width(), bodyHeight), 1, 0};

    const ReportContent& content = report.content;
    if (content.records() >= kRowsOfTheirOwn && !content.tableOpen.isEmpty()) {
        l.rows = l.takeRowStyles(device);
        if (l.rows) {
            l.paginate(progress);
            if (l.cancelled) l.pages = 0;
            return;
        }
        // The attempt may have stopped halfway, with styles collected and the body widened or
        // scaled, so everything it sets is put back before the document is laid out whole.
        l.cells.clear();
        l.fonts.clear();
        l.glyphCache.clear();
        l.first.reset();
        l.cont.reset();
        l.tail.reset();
        l.body = BodyLayout{QSizeF(l.pageRect.width(), bodyHeight), 1, 0};
    }
    // The layout of a whole document cannot be interrupted, so there is one question before it
    // begins. On a stop, pages is still 0.
    if (progress && !progress(0, 1)) {
        l.cancelled = true;
        return;
    }
    l.whole = l.document(content.html(), device);
    l.body = layOutBody(*l.whole, l.body.page);
    keepTablesWhole(*l.whole, l.body.page.height());
    // Moving tables to the next page can add pages, so the count from layOutBody is out of date
    // here.
    l.body.pages = l.whole->pageCount();
    l.pages = l.body.pages;
}

ReportPages::~ReportPages() = default;

std::pair<int, int> ReportPages::recordsOn(int page) const {
    const Layout& l = *layout_;
    // The range is half open, from the first record to one past the last. A report laid out whole,
    // a page number out of range and a page with the tail alone give an empty range.
    if (!l.rows || page < 0 || page >= int(l.pageStart.size())) return {0, 0};
    const int end =
        page + 1 < int(l.pageStart.size()) ? l.pageStart[page + 1] : l.report.content.records();
    return {l.pageStart[page], end};
}

int ReportPages::count() const {
    return layout_->pages;
}

bool ReportPages::cancelled() const {
    return layout_->cancelled;
}

void ReportPages::paint(QPainter& p, int page) const {
    Layout& l = *layout_;
    const qreal width = l.pageRect.width();
    const QFontMetricsF head(l.headFont, p.device()), foot(l.footFont, p.device());
    const QPen rule(Qt::black, l.dpi / 200.0);
    const QString printed = QStringLiteral("%1 — %2").arg(
        l.report.name, l.report.printedAt.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
    const QString folderName = QFileInfo(l.report.population.folder()).fileName();
    p.save();
    p.setFont(l.headFont);
    p.setPen(Qt::black);
    const qreal folderWidth = head.horizontalAdvance(folderName) + l.gap;
    p.drawText(QRectF(0, 0, width - folderWidth, l.headHeight), Qt::AlignLeft | Qt::AlignVCenter,
               head.elidedText(l.report.title, Qt::ElideRight, width - folderWidth));
    p.drawText(QRectF(0, 0, width, l.headHeight), Qt::AlignRight | Qt::AlignVCenter, folderName);
    p.setPen(rule);
    p.drawLine(QPointF(0, l.headHeight + l.gap / 3), QPointF(width, l.headHeight + l.gap / 3));
    const qreal footTop = l.pageRect.height() - l.footHeight;
    p.drawLine(QPointF(0, footTop - l.gap / 3), QPointF(width, footTop - l.gap / 3));
    p.setFont(l.footFont);
    p.drawText(QRectF(0, footTop, width, l.footHeight), Qt::AlignLeft | Qt::AlignVCenter, printed);
    p.drawText(QRectF(0, footTop, width, l.footHeight), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("Página %1 de %2").arg(page + 1).arg(l.pages));

    p.translate(0, l.headerHeight);
    p.scale(l.body.scale, l.body.scale);
    if (l.rows) {
        p.setClipRect(QRectF(0, 0, l.body.page.width() * 1.002, l.body.page.height()));
        l.paintRows(p, page);
    } else {
        p.translate(0, -page * l.body.page.height());
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(0, page * l.body.page.height(), l.body.page.width() * 1.002,
                              l.body.page.height());
        p.setClipRect(context.clip);
        l.whole->documentLayout()->draw(&p, context);
    }
    p.restore();
}

}  // namespace reports

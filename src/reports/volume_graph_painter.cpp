/*
 * Turns a finished chart drawing into pixels, working in twips throughout. Painting goes in
 * layers, each covering the one before: white ground, the drawing's items in stored order, then
 * the fixed axes and caption. The image route only sizes a bitmap, scales its painter down and
 * hands over to the same painting routine.
 */
#include "reports/volume_graph_painter.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <cmath>

namespace reports {

namespace {

constexpr int kTwipsPerPoint = 20;

// Font sizes are given in twips, so that the text keeps its size on any painter's scale.
QFont fontOf(GraphText::Style style) {
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    // 8 × 20 = 160 twips, about 11 pixels once the painter scales by 1/15.
    f.setPixelSize((style == GraphText::Style::AxisCaption ? 9 : 8) * kTwipsPerPoint);
    return f;
}

void paintItem(QPainter& p, const GraphItem& item) {
    if (const auto* l = std::get_if<GraphLine>(&item)) {
        QPen pen{QColor::fromRgb(graphRgb(l->colour))};
        pen.setCosmetic(true);  // one pixel wide on every scale
        pen.setWidth(1);
        p.setPen(pen);
        p.drawLine(l->x1, l->y1, l->x2, l->y2);
        return;
    }
    const auto& t = std::get<GraphText>(item);
    p.setFont(fontOf(t.style));
    const QFontMetrics m = p.fontMetrics();
    const QRect at(t.x, t.y, m.horizontalAdvance(t.text) + kTwipsPerPoint, m.height());
    // The fill blanks whatever lies under the caption, so it has to come before the text.
    if (t.style == GraphText::Style::AxisCaption) p.fillRect(at, Qt::white);
    p.setPen(Qt::black);
    p.drawText(at, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, t.text);
}

}  // namespace

void paintGraph(QPainter& painter, const GraphDrawing& drawing) {
    // The pen, font and render hints changed below are undone for the caller by restore().
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.fillRect(QRect(0, 0, kAreaWidth, kAreaHeight), Qt::white);
    for (const GraphItem& item : drawing.items) paintItem(painter, item);
    for (const GraphItem& item : fixedLayout()) paintItem(painter, item);
    painter.restore();
}

QImage renderGraph(const GraphDrawing& drawing, double twipsPerPixel) {
    // At 15 twips per pixel the image is 609 × 353; the divisor must be above zero.
    const int w = int(std::lround(kAreaWidth / twipsPerPixel));
    const int h = int(std::lround(kAreaHeight / twipsPerPixel));
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Dots per metre for 1440 twips per inch.
    const int dpm = int(std::lround(1440.0 / twipsPerPixel / 0.0254));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    QPainter p(&image);
    p.scale(1.0 / twipsPerPixel, 1.0 / twipsPerPixel);
    paintGraph(p, drawing);
    return image;
}

}  // namespace reports

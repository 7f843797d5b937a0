#include "reports/height_chart.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "store/error.h"

namespace reports {

namespace {

// Curves other than the chosen one, in this order.
const QColor otherColours[] = {QColor(230, 120, 20), QColor(40, 150, 60), QColor(150, 60, 170),
                               QColor(200, 40, 40), QColor(120, 120, 120)};
const QColor chosenColour(20, 70, 170);
const QColor pointColour(90, 90, 90);

struct Range {
    double low = 0, high = 1;
};

// A round step for about `ticks` divisions of the range.
double niceStep(double span, int ticks) {
    const double raw = span / std::max(1, ticks);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (raw <= m * power) return m * power;
    return 10 * power;
}

Range rounded(double low, double high, int ticks) {
    if (!(high > low)) high = low + 1;
    const double step = niceStep(high - low, ticks);
    return {std::floor(low / step) * step, std::ceil(high / step) * step};
}

// The frame of a plot: axes with their ticks and labels, and the mapping from data to pixels.
struct Plot {
    QRectF area;  // inside the axes
    Range x, y;
    QPointF at(double vx, double vy) const {
        return {area.left() + (vx - x.low) / (x.high - x.low) * area.width(),
                area.bottom() - (vy - y.low) / (y.high - y.low) * area.height()};
    }
};

QString tickText(double v) {
    QString s = QString::number(v, 'f', std::fabs(v - std::round(v)) < 1e-9 ? 0 : 1);
    s.replace(u'.', u',');
    return s;
}

Plot drawFrame(QPainter& p, const QRectF& outer, Range x, Range y, const QString& title,
               const QString& xTitle, const QString& yTitle) {
    const QFontMetricsF fm(p.font());
    const double line = fm.height();
    Plot plot;
    plot.x = x;
    plot.y = y;
    plot.area = outer.adjusted(fm.horizontalAdvance(QStringLiteral("-00,0")) + line * 1.8,
                               line * 1.6, -line, -line * 2.8);
    p.save();
    p.setPen(Qt::black);
    p.drawText(QRectF(outer.left(), outer.top(), outer.width(), line * 1.4), Qt::AlignCenter,
               title);
    p.setPen(QPen(QColor(170, 170, 170), 0));
    p.drawRect(plot.area);
    const double xs = niceStep(x.high - x.low, 8), ys = niceStep(y.high - y.low, 6);
    p.setPen(Qt::black);
    for (double v = x.low; v <= x.high + xs / 2; v += xs) {
        const QPointF a = plot.at(v, y.low);
        p.drawLine(a, a + QPointF(0, line * 0.3));
        p.drawText(QRectF(a.x() - line * 2, a.y() + line * 0.3, line * 4, line), Qt::AlignCenter,
                   tickText(v));
    }
    for (double v = y.low; v <= y.high + ys / 2; v += ys) {
        const QPointF a = plot.at(x.low, v);
        p.drawLine(a, a - QPointF(line * 0.3, 0));
        p.drawText(QRectF(outer.left(), a.y() - line / 2, a.x() - outer.left() - line * 0.4, line),
                   Qt::AlignRight | Qt::AlignVCenter, tickText(v));
    }
    p.drawText(QRectF(plot.area.left(), plot.area.bottom() + line * 1.4, plot.area.width(), line),
               Qt::AlignCenter, xTitle);
    p.translate(outer.left() + line * 0.1, plot.area.center().y());
    p.rotate(-90);
    p.drawText(QRectF(-plot.area.height() / 2, 0, plot.area.height(), line), Qt::AlignCenter,
               yTitle);
    p.restore();
    return plot;
}

Range diameters(const HeightChart& chart) {
    double low = 1e300, high = -1e300;
    for (const auto& t : chart.trees) {
        low = std::min(low, t.d);
        high = std::max(high, t.d);
    }
    if (chart.trees.empty()) return {0, 1};
    return {low, high};
}

const HeightCurve* chosenCurve(const HeightChart& chart) {
    for (const HeightCurve& c : chart.curves)
        if (c.chosen) return &c;
    return nullptr;
}

const HeightCurve* residualCurve(const HeightChart& chart) {
    for (const HeightCurve& c : chart.curves)
        if (!chart.residualsOf.isEmpty() && c.label == chart.residualsOf) return &c;
    return chosenCurve(chart);
}

void drawPoints(QPainter& p, const Plot& plot, const std::vector<QPointF>& values) {
    p.save();
    p.setPen(QPen(pointColour, 0));
    p.setBrush(Qt::NoBrush);
    const double r = std::max(1.5, plot.area.width() / 260);
    for (const QPointF& v : values) p.drawEllipse(plot.at(v.x(), v.y()), r, r);
    p.restore();
}

}  // namespace

void paintHeightScatter(QPainter& p, const QRectF& area, const HeightChart& chart) {
    const Range d = diameters(chart);
    double hHigh = 0;
    for (const auto& t : chart.trees) hHigh = std::max(hHigh, t.h);
    const Plot plot = drawFrame(p, area, rounded(std::max(0.0, d.low - 5), d.high + 5, 8),
                                rounded(0, hHigh * 1.1, 6), chart.title, QStringLiteral("DAP (cm)"),
                                QStringLiteral("Altura (m)"));
    std::vector<QPointF> points;
    for (const auto& t : chart.trees) points.push_back({t.d, t.h});
    drawPoints(p, plot, points);

    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipRect(plot.area);
    int other = 0;
    const QFontMetricsF fm(p.font());
    double legendY = plot.area.top() + fm.height() * 0.3;
    // The other curves first, the chosen one drawn over them.
    std::vector<const HeightCurve*> order;
    for (const HeightCurve& c : chart.curves)
        if (!c.chosen && c.drawn) order.push_back(&c);
    if (const HeightCurve* c = chosenCurve(chart)) order.push_back(c);
    for (const HeightCurve* c : order) {
        const QColor colour =
            c->chosen ? chosenColour : otherColours[other++ % std::size(otherColours)];
        QPainterPath path;
        bool started = false;
        const int steps = 120;
        for (int i = 0; i <= steps; ++i) {
            const double x = d.low + (d.high - d.low) * i / steps;
            const auto h = models::estimateHeight(c->coefficients, x);
            if (!h) {
                started = false;
                continue;
            }
            const QPointF at = plot.at(x, *h);
            started ? path.lineTo(at) : path.moveTo(at);
            started = true;
        }
        p.setPen(QPen(colour, c->chosen ? 2.4 * fm.height() / 14 : 1.2 * fm.height() / 14,
                      c->chosen ? Qt::SolidLine : Qt::DashLine));
        p.drawPath(path);
        p.setPen(colour);
        p.drawText(QPointF(plot.area.left() + fm.height() * 0.5, legendY + fm.ascent()),
                   c->label + (c->chosen ? QStringLiteral(" (escolhido)") : QString()));
        legendY += fm.height();
    }
    p.restore();
}

void paintHeightResiduals(QPainter& p, const QRectF& area, const HeightChart& chart) {
    const HeightCurve* chosen = residualCurve(chart);
    std::vector<QPointF> points;
    double extent = 1;
    if (chosen)
        for (const auto& t : chart.trees)
            if (const auto h = models::estimateHeight(chosen->coefficients, t.d)) {
                points.push_back({t.d, t.h - *h});
                extent = std::max(extent, std::fabs(t.h - *h));
            }
    const Range d = diameters(chart);
    const Range y = rounded(-extent * 1.1, extent * 1.1, 6);
    const double bound = std::max(-y.low, y.high);
    const Plot plot = drawFrame(
        p, area, rounded(std::max(0.0, d.low - 5), d.high + 5, 8), {-bound, bound},
        chosen ? QStringLiteral("Resíduos — %1").arg(chosen->label) : QStringLiteral("Resíduos"),
        QStringLiteral("DAP (cm)"), QStringLiteral("h − ĥ (m)"));
    p.save();
    p.setPen(QPen(QColor(170, 170, 170), 0, Qt::DashLine));
    p.drawLine(plot.at(plot.x.low, 0), plot.at(plot.x.high, 0));
    p.restore();
    drawPoints(p, plot, points);
}

QImage paintHeightChart(const HeightChart& chart, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    QFont font = p.font();
    font.setPixelSize(std::max(10, height / 40));
    p.setFont(font);
    const double split = height * 0.62;
    paintHeightScatter(p, QRectF(0, 0, width, split), chart);
    paintHeightResiduals(p, QRectF(0, split, width, height - split), chart);
    return image;
}

HeightChart heightChartOf(const store::HeightFits& fits,
                          const std::vector<measures::HeightTree>& trees, const QString& group,
                          bool allCurves) {
    HeightChart chart;
    chart.title = group == measures::populationGroup
                      ? QStringLiteral("Relação hipsométrica — população (*)")
                      : QStringLiteral("Relação hipsométrica — espécie %1").arg(group);
    for (const store::HeightFitRecord& r : fits.fits) {
        if (r.group != group || !r.problem.isEmpty()) continue;
        const auto model = models::heightModelNamed(r.model);
        if (!model) continue;
        chart.curves.push_back({models::heightModelTitle(*model),
                                {*model, r.b0, r.b1, r.b2, r.meyer},
                                r.chosen,
                                r.chosen || allCurves});
    }
    for (const measures::HeightTree& t : trees)
        if (t.h > 0 && (group == measures::populationGroup || t.code == group))
            chart.trees.push_back({t.d, t.h});
    return chart;
}

HeightChart readHeightChart(const store::Population& population, const QString& group, double pi,
                            bool allCurves) {
    const store::HeightFits fits = store::readHeightFits(population);
    bool chosen = false;
    for (const store::HeightFitRecord& r : fits.fits)
        chosen = chosen || (r.group == group && r.chosen && r.problem.isEmpty());
    if (!chosen)
        throw store::Error(
            QStringLiteral("O grupo \"%1\" não tem relação hipsométrica escolhida em "
                           "hipsometria.mdb.")
                .arg(group));
    return heightChartOf(fits, measures::populationHeightTrees(population, pi), group, allCurves);
}

QString heightChartGroupOf(const QString& pictureName) {
    const QString prefix = QStringLiteral("hipsometria");
    if (pictureName == prefix) return measures::populationGroup;
    if (pictureName.startsWith(prefix + u'/') && pictureName.size() > prefix.size() + 1)
        return pictureName.mid(prefix.size() + 1);
    return {};
}

}  // namespace reports

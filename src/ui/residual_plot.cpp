#include "ui/residual_plot.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "fielddata/number_parse.h"

namespace ui {

namespace {

const QColor groupColours[] = {QColor(31, 119, 180), QColor(214, 39, 40), QColor(44, 160, 44)};

// A round step for the axis ticks of a range: 1, 2 or 5 times a power of ten.
double tickStep(double range) {
    const double raw = range / 5;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0})
        if (raw <= m * power) return m * power;
    return 10 * power;
}

}  // namespace

ResidualPlot::ResidualPlot(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Grafico_Residuos"));
    setMinimumSize(360, 200);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

void ResidualPlot::setPoints(std::vector<ResidualPoint> points, QStringList groups) {
    points_ = std::move(points);
    groups_ = std::move(groups);
    update();
}

void ResidualPlot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area(56, 12, width() - 68, height() - 52);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(0, height() - 20, width(), 18), Qt::AlignCenter,
                     QStringLiteral("DAP (cm)"));
    painter.save();
    painter.translate(12, area.center().y());
    painter.rotate(-90);
    painter.drawText(QRectF(-80, -10, 160, 18), Qt::AlignCenter, QStringLiteral("Resíduo (%)"));
    painter.restore();
    if (points_.empty()) {
        painter.drawText(area, Qt::AlignCenter,
                         QStringLiteral("Sem ajuste: importe uma cubagem com árvores bastantes."));
        return;
    }
    double dMin = points_.front().dap, dMax = dMin, rMax = 1;
    for (const ResidualPoint& p : points_) {
        dMin = std::min(dMin, p.dap);
        dMax = std::max(dMax, p.dap);
        rMax = std::max(rMax, std::fabs(p.residualPct));
    }
    const double dStep = tickStep(std::max(1.0, dMax - dMin));
    dMin = std::floor(dMin / dStep) * dStep;
    dMax = std::ceil(dMax / dStep) * dStep;
    if (dMax <= dMin) dMax = dMin + dStep;
    const double rStep = tickStep(2 * rMax);
    rMax = std::ceil(rMax / rStep) * rStep;
    const auto x = [&](double d) {
        return area.left() + (d - dMin) / (dMax - dMin) * area.width();
    };
    const auto y = [&](double r) { return area.center().y() - r / rMax * area.height() / 2; };

    const QLocale locale = fielddata::userLocale();
    painter.setPen(QColor(200, 200, 200));
    for (double d = dMin; d <= dMax + dStep / 2; d += dStep) {
        painter.drawLine(QPointF(x(d), area.top()), QPointF(x(d), area.bottom()));
        painter.save();
        painter.setPen(Qt::black);
        painter.drawText(QRectF(x(d) - 30, area.bottom() + 2, 60, 16), Qt::AlignCenter,
                         locale.toString(d));
        painter.restore();
    }
    for (double r = -rMax; r <= rMax + rStep / 2; r += rStep) {
        painter.drawLine(QPointF(area.left(), y(r)), QPointF(area.right(), y(r)));
        painter.save();
        painter.setPen(Qt::black);
        painter.drawText(QRectF(0, y(r) - 8, area.left() - 4, 16),
                         Qt::AlignRight | Qt::AlignVCenter, locale.toString(r));
        painter.restore();
    }
    painter.setPen(QPen(Qt::black, 1.5));
    painter.drawLine(QPointF(area.left(), y(0)), QPointF(area.right(), y(0)));
    painter.drawRect(area);
    for (const ResidualPoint& p : points_) {
        const QColor c = groupColours[size_t(p.group) % std::size(groupColours)];
        painter.setPen(c.darker());
        painter.setBrush(c);
        painter.drawEllipse(QPointF(x(p.dap), y(p.residualPct)), 3.5, 3.5);
    }
    for (int g = 0; g < groups_.size(); ++g) {
        const QColor c = groupColours[size_t(g) % std::size(groupColours)];
        const QPointF at(area.right() - 110, area.top() + 10 + 16 * g);
        painter.setPen(c.darker());
        painter.setBrush(c);
        painter.drawEllipse(at, 3.5, 3.5);
        painter.setPen(Qt::black);
        painter.drawText(at + QPointF(8, 5), groups_[g]);
    }
}

}  // namespace ui

#include "reports/distribution_chart.h"

#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "reports/number_format.h"
#include "stats/forest_structure.h"
#include "store/error.h"
#include "store/population_db.h"

namespace reports {

namespace {

// A bound as the class labels write it: no decimals when whole ("15"), else up to 4 ("12,5").
QString boundText(double v) {
    return brazilianNumber(v);
}

// A round step for the value axis: 1, 2 or 5 times a power of ten, about a fifth of the top.
double tickStep(double top) {
    // A top of zero has no logarithm to work with, so the step falls back to 1; the caller then
    // still gets an axis of height 1 instead of a division by zero.
    if (!(top > 0)) return 1;
    // For a top of 44, raw is 8.8 and power is 1; 1, 2 and 5 are all below 8.8, so the result is
    // 10. For a top of 22, raw is 4.4 and the step is 5.
    const double raw = top / 5;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0})
        if (m * power >= raw) return m * power;
    return 10 * power;
}

// Pixel sizes must be whole and positive: in a picture 10 pixels high the labels ask for 0.36,
// which rounds to 0 and is raised to 1.
QFont chartFont(double pixels, bool bold = false) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(std::max(1, int(std::lround(pixels))));
    f.setBold(bold);
    return f;
}

}  // namespace

DistributionChart readDistributionChart(const store::Population& population, const QString& code) {
    const QString path = population.file(QStringLiteral("estrutura.mdb"));
    if (!QFileInfo(path).isFile())
        throw store::Error(QStringLiteral("A população ainda não tem a estrutura da floresta "
                                          "(%1 não existe): processe-a antes.")
                               .arg(path));
    DistributionChart chart;
    chart.title = code == stats::allSpeciesCode
                      ? QStringLiteral("Distribuição diamétrica — todas as espécies")
                      : QStringLiteral("Distribuição diamétrica — %1").arg(code);
    store::Database db(path);
    store::scanTable(
        db, QStringLiteral("Distribuicao"),
        {QStringLiteral("Código"), QStringLiteral("Limite_Inf"), QStringLiteral("Limite_Sup"),
         QStringLiteral("N_ha")},
        [&](qint64, const std::vector<QVariant>& v) {
            if (v[0].toString() != code) return;
            chart.bars.push_back({QStringLiteral("%1–%2").arg(boundText(v[1].toDouble()),
                                                              boundText(v[2].toDouble())),
                                  v[3].toDouble()});
        });
    if (chart.bars.empty())
        throw store::Error(
            code == stats::allSpeciesCode
                ? QStringLiteral("A distribuição diamétrica de %1 está vazia: processe a "
                                 "população antes.")
                      .arg(path)
                : QStringLiteral("A espécie \"%1\" não tem árvores na distribuição diamétrica de "
                                 "%2.")
                      .arg(code, path));
    return chart;
}

QString chartCodeOf(const QString& pictureName) {
    const QString name = QStringLiteral("distribuicao");
    if (pictureName == name) return stats::allSpeciesCode;
    // The size test asks for at least one character after the slash: "distribuicao/MMB" gives
    // "MMB", while "distribuicao/" falls through to the empty result.
    if (pictureName.startsWith(name + u'/') && pictureName.size() > name.size() + 1)
        return pictureName.mid(name.size() + 1);
    return {};
}

QImage paintDistributionChart(const DistributionChart& chart, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the background has to be filled before anything is
    // drawn.
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);

    // One unit is a hundredth of the height: at 500 pixels it is 5, which makes the title 25
    // pixels and the labels 18. The width has no part in these sizes.
    const double unit = height / 100.0;  // sizes scale with the picture
    const QFont titleFont = chartFont(5 * unit, true), labelFont = chartFont(3.6 * unit),
                axisFont = chartFont(4 * unit, true);
    const QFontMetricsF label(labelFont), axis(axisFont), title(titleFont);

    double top = 0;
    for (const DistributionBar& b : chart.bars) top = std::max(top, b.treesPerHectare);
    const double step = tickStep(top * 1.1);
    // The 1.1 leaves room for the value over the tallest bar. With a highest value of 40 the step
    // is 10 and the axis ends at 50. When all values are zero, the lower limit of one step keeps
    // axisTop above zero, which yOf divides by.
    const double axisTop = std::max(step, std::ceil(top * 1.1 / step) * step);

    // The plot: room on the left for the value axis, below for the class labels and the title
    // of the classes, above for the chart's title and the values over the bars.
    double widest = 0;
    // Goes through the same values as the grid loop below, so the margin fits each number drawn
    // there; change both loops together. The extra half step keeps the last value when repeated
    // addition of a fractional step ends slightly above axisTop.
    for (double v = 0; v <= axisTop + step / 2; v += step)
        widest = std::max(widest, label.horizontalAdvance(brazilianNumber(v)));
    const QRectF plot(
        QPointF(axis.height() * 1.6 + widest + 2 * unit, title.height() * 2),
        QPointF(width - 3 * unit, height - label.height() * 1.6 - axis.height() * 1.6));

    p.setPen(Qt::black);
    p.setFont(titleFont);
    p.drawText(QRectF(0, 0, width, title.height() * 1.5), Qt::AlignCenter, chart.title);

    // Grid and value axis.
    p.setFont(labelFont);
    // The y coordinate grows downwards: 0 lies on the bottom edge of the plot, axisTop on its top
    // edge, and 25 on an axis of 50 halfway.
    const auto yOf = [&](double v) { return plot.bottom() - v / axisTop * plot.height(); };
    for (double v = 0; v <= axisTop + step / 2; v += step) {
        const double y = yOf(v);
        p.setPen(QPen(QColor(0xd0, 0xd0, 0xd0), 0));
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        p.setPen(Qt::black);
        p.drawText(QRectF(0, y - label.height() / 2, plot.left() - unit, label.height()),
                   Qt::AlignRight | Qt::AlignVCenter, brazilianNumber(v));
    }

    // Bars, the value over each and the class under it.
    const double slot = plot.width() / std::max<size_t>(1, chart.bars.size());
    // Shrinks the font until the widest class label takes 95% of its slot, and never enlarges it:
    // with slots of 40 pixels and a widest label of 76, the factor is 38 / 76 = 0.5. Starting the
    // width at 1 keeps the divisor above zero.
    const double labelPixels = 3.6 * unit *
                               std::min(
                                   1.0, slot * 0.95 / [&] {
                                       double w = 1;
                                       for (const DistributionBar& b : chart.bars)
                                           w = std::max(w, label.horizontalAdvance(b.label));
                                       return w;
                                   }());
    const QFont classFont = chartFont(labelPixels);
    for (size_t i = 0; i < chart.bars.size(); ++i) {
        const DistributionBar& b = chart.bars[i];
        const double x = plot.left() + slot * double(i);
        // The bar takes the middle 70% of its slot, which leaves 15% free on either side.
        const QRectF bar(x + slot * 0.15, yOf(b.treesPerHectare), slot * 0.7,
                         plot.bottom() - yOf(b.treesPerHectare));
        p.fillRect(bar, QColor(0x3d, 0x7a, 0x4a));
        p.setPen(Qt::black);
        p.setFont(classFont);
        // This box is wider than the slot by a tenth on each side, so it stays centred on the bar
        // while giving a long number more room. It ends a tenth of a label height above the bar.
        p.drawText(
            QRectF(x - slot * 0.1, bar.top() - label.height() * 1.1, slot * 1.2, label.height()),
            Qt::AlignHCenter | Qt::AlignBottom, brazilianNumber(b.treesPerHectare, 1));
        p.drawText(QRectF(x, plot.bottom() + unit, slot, label.height()),
                   Qt::AlignHCenter | Qt::AlignTop, b.label);
    }
    // The axis lines come after the grid and the bars so that neither paints over them.
    p.setPen(QPen(Qt::black, std::max(1.0, unit / 4)));
    p.drawLine(plot.bottomLeft(), plot.bottomRight());
    p.drawLine(plot.bottomLeft(), plot.topLeft());

    // Titles of the axes.
    p.setFont(axisFont);
    p.drawText(QRectF(plot.left(), height - axis.height() * 1.4, plot.width(), axis.height()),
               Qt::AlignCenter, QStringLiteral("Classe de DAP (cm)"));
    p.save();
    // After the turn by -90 degrees the text runs up the page, so the rectangle's width is the
    // plot's height, centred on the translated origin. The save and restore around it confine the
    // turn to this title.
    p.translate(axis.height() * 0.2, plot.center().y());
    p.rotate(-90);
    p.drawText(QRectF(-plot.height() / 2, 0, plot.height(), axis.height()), Qt::AlignCenter,
               QStringLiteral("Árvores por hectare (N/ha)"));
    p.restore();
    // The painter is still in scope when the result is returned, so it is ended first and the
    // image leaves without an active painter.
    p.end();
    return image;
}

}  // namespace reports

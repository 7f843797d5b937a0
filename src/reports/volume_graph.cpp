#include "reports/volume_graph.h"

#include <algorithm>
#include <cmath>

namespace reports {

namespace {

// A number brought to the nearest integer, halves to the even neighbour (the rounding of the
// drawing's coordinates). Far-off or undefined values are held inside the int range.
int roundHalfEven(double v) {
    if (!std::isfinite(v)) return 0;
    const double r = std::nearbyint(v);
    if (r > 1e9) return 1000000000;
    if (r < -1e9) return -1000000000;
    return int(r);
}

bool isEmpty(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

// The stake number of a record: 0 when it has none.
int stakeNumber(const QVariant& piq) {
    return isEmpty(piq) ? 0 : roundHalfEven(piq.toDouble());
}

QString stakeLabel(const QVariant& piq) {
    return isEmpty(piq) ? QString() : piq.toString().trimmed();
}

// Only trees of CAP 15 cm or more carry volume into the chart; an empty CAP is no such tree.
bool counts(const StakeTree& t) {
    return !isEmpty(t.cap) && t.cap.toDouble() >= 15;
}

float volumeOf(const StakeTree& t) {
    return isEmpty(t.volume) ? 0.0f : float(t.volume.toDouble());
}

}  // namespace

std::vector<VolumeBar> accumulateBars(const std::vector<StakeTree>& trees) {
    std::vector<VolumeBar> bars;
    if (trees.empty()) return bars;

    const StakeTree& first = trees.front();
    int current = stakeNumber(first.piq);
    bars.push_back({counts(first) ? volumeOf(first) : 0.0f, stakeLabel(first.piq)});

    for (size_t i = 1; i < trees.size(); ++i) {
        const StakeTree& t = trees[i];
        const int s = stakeNumber(t.piq);
        if (s != current && s != 0) {
            VolumeBar bar;
            if (counts(t)) {
                bar.volume = volumeOf(t);
                bar.label = stakeLabel(t.piq);
            }
            bars.push_back(bar);
            current = s;
        } else if (counts(t)) {
            bars.back().volume = bars.back().volume + volumeOf(t);  // single-precision sum
        }
    }
    return bars;
}

unsigned graphRgb(int colourCode) {
    // The first eight colours of the 16-colour palette.
    static const unsigned palette[8] = {0x000000, 0x000080, 0x008000, 0x008080,
                                        0x800000, 0x800080, 0x808000, 0xC0C0C0};
    return colourCode >= 0 && colourCode < 8 ? palette[colourCode] : 0x000000;
}

namespace {

// m³ per level line: 1 while every bar fits under the 20 lines (the drawing as it has always
// been), otherwise the least of 2, 5, 10, 20, 50 … that puts the largest bar under the top one.
double cubicMetresPerLevel(const std::vector<VolumeBar>& bars) {
    float largest = 0;
    for (const VolumeBar& b : bars) largest = std::max(largest, b.volume);
    double unit = 1;
    for (double decade = 1; 20 * unit < largest; decade *= 10)
        for (double step : {2.0, 5.0, 10.0})
            if (20 * unit < largest) unit = step * decade;
    return unit;
}

// Bars between two stake labels: every bar when its width holds a label, otherwise every 5th,
// 10th, 25th … so that the labels do not run into each other.
int labelStep(int pitch) {
    constexpr int room = 400;  // twips: a stake number of up to three digits and a gap
    for (int step : {1, 5, 10, 25, 50, 100, 250, 500, 1000})
        if (step * pitch >= room) return step;
    return 1000;
}

QString levelLabel(int k, double unit) {
    const double m3 = k * unit;
    return m3 < 100 ? QString::asprintf("%2.0f m3", m3) : QString::asprintf("%.0f m3", m3);
}

}  // namespace

GraphDrawing drawBars(const std::vector<VolumeBar>& bars) {
    GraphDrawing d;
    const int n = int(bars.size());
    if (n == 0) return d;  // an empty tree table: the axes alone

    const int e = (kAxisX2 - kAxisX1) / n;
    d.pitch = e;
    const float y1 = float(kAxisY1);
    const int base = roundHalfEven(y1);
    const double unit = cubicMetresPerLevel(bars);
    const float perCubicMetre = float(kTwipsPerCubicMetre / unit);
    const int step = labelStep(e);
    auto line = [&](int x1, int ya, int x2, int yb, int colour) {
        d.items.push_back(GraphLine{x1, ya, x2, yb, colour});
    };

    for (int j = 1; j <= n; ++j) {
        const int x = roundHalfEven(double(kAxisX1) + double(j) * e - e);
        const float rise = perCubicMetre * bars[j - 1].volume;
        const int top = roundHalfEven(double(y1 - rise));
        // A vertical stroke, the top, back to its left corner and down the diagonal to the base.
        line(x, base, x, top, kGreen);
        line(x, top, x + e - 50, top, kGreen);
        line(x + e - 50, top, x, top, kGreen);
        line(x, top, x + e - 50, base, kGreen);
        if (j % step == 0) {
            line(x + 25, kAxisY1, x + 25, kAxisY1 + 80, kOlive);
            d.items.push_back(GraphText{x + 25, kAxisY1 + 80, bars[j - 1].label});
        }
    }

    for (int k = 1; k <= 20; ++k) {
        const bool even = k % 2 == 0;
        const int left = even ? kAxisX1 - 50 : kAxisX1;
        // Olive, but dark red for 5 and 6 and for the even levels from 8 on.
        const int colour = (k == 5 || k == 6 || (even && k >= 8)) ? kDarkRed : kOlive;
        const int y = kAxisY1 - kTwipsPerCubicMetre * k;
        line(left, y, kAxisX2, y, colour);
        if (even) d.items.push_back(GraphText{kAxisX1 - 600, y - 200, levelLabel(k, unit)});
    }
    return d;
}

std::vector<GraphItem> fixedLayout() {
    return {GraphLine{kAxisX1, kAxisY1, kAxisX2, kAxisY1, kBlack},
            GraphLine{kAxisX1, kAxisY1, kAxisX1, kAxisTop, kBlack},
            GraphText{kAxisX1, 4920, QStringLiteral("Piquetes"), GraphText::Style::AxisCaption}};
}

QString graphTitle(const QString& unitDatabasePath) {
    return QStringLiteral("Amostra: ") + unitDatabasePath;
}

}  // namespace reports

#pragma once

// The bar chart of a sample unit's tree volumes per stake: the bars accumulated from the tree
// records and the drawing they make, as lines and texts in twips of the drawing area (origin at
// its top left corner, y growing downwards).

#include <QString>
#include <QVariant>
#include <variant>
#include <vector>

namespace reports {

// The fields of one tree record that the chart reads; an empty field is an invalid QVariant.
struct StakeTree {
    QVariant piq, cap, volume;
};

// One bar: the volume of a run of consecutive trees of the same stake (m³, single precision
// as the chart has always summed it) and its label, the stake as typed.
struct VolumeBar {
    float volume = 0;
    QString label;
};

// Trees with a CAP below 15 cm add nothing. A bar is a run of consecutive records with the same
// stake number; a tree without stake (empty or 0) belongs to the bar before it, and a stake that
// comes back after another stake opens a new bar. The first record always opens bar 1, labelled
// with its stake as typed (empty when it has none). An empty table gives no bar.
std::vector<VolumeBar> accumulateBars(const std::vector<StakeTree>& trees);

// The fixed layout of the drawing area: the axes and the caption under the horizontal one.
inline constexpr int kAreaWidth = 9135;
inline constexpr int kAreaHeight = 5295;
inline constexpr int kAxisX1 = 720;
inline constexpr int kAxisX2 = 8640;
inline constexpr int kAxisY1 = 4560;
inline constexpr int kAxisTop = 480;
inline constexpr int kTwipsPerCubicMetre = 200;

// Colour codes of the 16-colour palette the chart uses.
enum GraphColour : int { kBlack = 0, kGreen = 2, kDarkRed = 4, kOlive = 6 };
unsigned graphRgb(int colourCode);  // 0xRRGGBB

struct GraphLine {
    int x1, y1, x2, y2;
    int colour;
    bool operator==(const GraphLine&) const = default;
};

// A text whose top left corner stands at (x, y).
struct GraphText {
    int x, y;
    QString text;
    enum class Style { AreaDefault, AxisCaption } style = Style::AreaDefault;
    bool operator==(const GraphText&) const = default;
};

using GraphItem = std::variant<GraphLine, GraphText>;

// The drawing of one chart, in the order it is drawn: per bar its strokes (and a tick with the
// stake's label on every bar that has room for one, else every 5th, 10th …), then the 20 level
// lines with the scale labels, 1 m³ apart while every bar fits under them and otherwise 2, 5,
// 10, 20 … m³ apart so that the largest bar does. No bar, no drawing.
struct GraphDrawing {
    int pitch = 0;  // twips per bar, ⌊(X2 − X1) / n⌋
    std::vector<GraphItem> items;
};
GraphDrawing drawBars(const std::vector<VolumeBar>& bars);

// The axes and their caption, drawn over every chart (they are part of the area's layout).
std::vector<GraphItem> fixedLayout();

// "Amostra: " followed by the sample unit's database path.
QString graphTitle(const QString& unitDatabasePath);
inline const QString kInitialGraphTitle = QStringLiteral("Volume da Unidade Amostral - ");

}  // namespace reports

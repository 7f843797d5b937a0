#pragma once

// Panels laid out in twips keep that layout at the reference screen (1024 × 768) and grow on
// a larger one: the panel is given the extra room, and its grids, lists and text areas take it
// while the controls around them move along. Each control's share of the extra width and
// height is fixed when it is added.

#include <QRect>
#include <QSize>
#include <QWidget>
#include <vector>

namespace ui {

// How a control follows the extra room of its panel (fractions of the extra width, height).
struct Growth {
    double moveX = 0, moveY = 0;  // its place moves by that share
    double growX = 0, growY = 0;  // its size grows by that share
};

inline constexpr Growth fillBoth{0, 0, 1, 1};
inline constexpr Growth fillWidth{0, 0, 1, 0};
inline constexpr Growth moveDown{0, 1, 0, 0};
inline constexpr Growth moveDownFillWidth{0, 1, 1, 0};

class PanelGrowth {
public:
    // Remembers the control's geometry now, as laid out at the reference size.
    void add(QWidget* control, Growth growth);
    // Places every control for `extra` pixels beyond the reference size.
    void apply(QSize extra) const;

private:
    struct Entry {
        QWidget* control;
        QRect base;
        Growth growth;
    };
    std::vector<Entry> entries_;
};

// A panel that takes extra room beyond its reference size.
class GrowingPanel {
public:
    virtual ~GrowingPanel() = default;
    virtual void grow(QSize extra) = 0;
};

}  // namespace ui

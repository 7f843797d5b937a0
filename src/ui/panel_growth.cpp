#include "ui/panel_growth.h"

#include <cmath>

namespace ui {

void PanelGrowth::add(QWidget* control, Growth growth) {
    entries_.push_back({control, control->geometry(), growth});
}

void PanelGrowth::apply(QSize extra) const {
    const auto share = [](int pixels, double fraction) {
        return int(std::lround(pixels * fraction));
    };
    for (const Entry& e : entries_) {
        const Growth& g = e.growth;
        e.control->setGeometry(e.base.x() + share(extra.width(), g.moveX),
                               e.base.y() + share(extra.height(), g.moveY),
                               e.base.width() + share(extra.width(), g.growX),
                               e.base.height() + share(extra.height(), g.growY));
    }
}

}  // namespace ui

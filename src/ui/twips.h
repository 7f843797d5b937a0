#pragma once

// The layout unit of the window: a twip is 1/1440 inch of the screen's logical resolution.
// Every panel size and position is given in twips and turned into pixels here.

#include <cmath>

namespace ui {

inline constexpr double twipsPerInch = 1440.0;

inline int twipsToPixels(double twips, double dotsPerInch) {
    return int(std::lround(twips * dotsPerInch / twipsPerInch));
}

inline double pixelsToTwips(double pixels, double dotsPerInch) {
    return pixels * twipsPerInch / dotsPerInch;
}

}  // namespace ui

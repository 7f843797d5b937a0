#pragma once

// Where the panels sit on the window, in twips from the corner of the client area.

#include <algorithm>

namespace app {

struct TwipSize {
    double width = 0;
    double height = 0;
};

struct TwipPoint {
    double left = 0;
    double top = 0;
};

// The task panels are centred on the screen, not on the client area, so they are lifted by
// 200 twips to make up for the caption and menu bars.
inline TwipPoint centredPanelPlace(TwipSize screen, TwipSize panel) {
    return {(screen.width - panel.width) / 2, (screen.height - panel.height) / 2 - 200};
}

// The population panel keeps to the top, centred across.
inline TwipPoint populationPanelPlace(TwipSize screen, TwipSize panel) {
    return {(screen.width - panel.width) / 2, 1000};
}

// On a screen smaller than a panel the centring would push its caption and first controls
// off the client area; the panel then starts at the corner instead.
inline TwipPoint keptOnClientArea(TwipPoint place) {
    return {std::max(0.0, place.left), std::max(0.0, place.top)};
}

// The screen the layout in twips was made for (1024 × 768 at 15 twips a pixel): there a panel
// keeps its size; a growing panel is given most of a larger screen's extra room.
inline constexpr TwipSize referenceScreen{15360, 11520};
inline constexpr double extraRoomShare = 0.8;

inline TwipSize grownPanelSize(TwipSize screen, TwipSize panel) {
    return {panel.width + std::max(0.0, screen.width - referenceScreen.width) * extraRoomShare,
            panel.height + std::max(0.0, screen.height - referenceScreen.height) * extraRoomShare};
}

}  // namespace app

#pragma once

// Paints the volume chart: the white drawing area, its drawing and its fixed layout.

#include <QImage>

#include "reports/volume_graph.h"

class QPainter;

namespace reports {

// Paints on a painter whose coordinates are twips of the drawing area: the area is cleared to
// white, the drawing is painted in its order, then the axes and their caption over it.
void paintGraph(QPainter& painter, const GraphDrawing& drawing);

// The drawing area (9135 × 5295 twips) as an image with `twipsPerPixel` twips to a pixel
// (15 at 96 dots per inch); its resolution is set to match, so that it prints at its size.
QImage renderGraph(const GraphDrawing& drawing, double twipsPerPixel);

}  // namespace reports

#pragma once

// How a population and its files are named on the screen: its folder's name ("Pop_03") and the
// name the user gave the area (Area_Nome of var.mdb), instead of the full folder path, which
// stays in tooltips.

#include <QString>

class QFontMetrics;

namespace ui {

// "Pop_03 - Fazenda Boa Vista"; the folder's name alone when var.mdb holds no Area_Nome or
// cannot be read.
QString populationName(const QString& folder);
// The area's name alone (Area_Nome), empty when there is none.
QString populationAreaName(const QString& folder);
// A path that fits `width` pixels, its middle left out ("/home/…/Pop_03").
QString elidedPath(const QString& path, const QFontMetrics& metrics, int width);

}  // namespace ui

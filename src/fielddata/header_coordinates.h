#pragma once

// The position of a sample unit from its header: latitude and longitude are kept as the header
// tab stores them, degrees, minutes and seconds in free text fields (Lat_g, Lat_m, Lat_s) and
// the hemisphere letter apart (Lat_o; Long_* the same). Numbers may carry a decimal comma (or
// point); a position that cannot be read is refused with its reason, never taken as 0.

#include <QString>
#include <optional>

namespace fielddata {

// One coordinate as stored.
struct CoordinateText {
    QString degrees, minutes, seconds, hemisphere;
};

enum class Axis { Latitude, Longitude };

// The coordinate in decimal degrees, negative to the south and west, or the reason it cannot
// be read (empty when it can).
struct CoordinateReading {
    std::optional<double> degrees;
    QString problem;
};

// Degrees from 0 to 90 (latitude) or 180 (longitude), minutes and seconds from 0 to less than
// 60, each a number without sign ("3", "2,5", "07.25"); the hemisphere N or S, E/L or W/O (also
// written out: "Sul", "Oeste" …), in any letter case. The whole at most 90 or 180 degrees.
CoordinateReading readCoordinate(const CoordinateText& text, Axis axis);

// How the header shows the coordinate: 3º02'07,5" S.
QString coordinateLabel(const CoordinateText& text);

}  // namespace fielddata

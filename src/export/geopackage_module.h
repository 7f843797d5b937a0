#pragma once

// The GeoPackage writer lives in a module of its own (libinventario-geopackage.so, built from
// geopackage/), the only part of the programs linked with GDAL: GDAL and the forty-odd
// libraries it brings are loaded when the first map is written, not at every start of the
// window or the batch tool. The module is looked for beside the program (a build folder, or a
// copy of one) and then in the installed folder relative to it (bin/../lib/inventario-florestal).

#include <QString>

#include "export/map_content.h"

namespace geo {

// The module's one entry, with C linkage; its name carries the version of MapContent's layout
// (change both together). Writes `map` as a GeoPackage at `path`; on failure returns false with
// the reason, in Portuguese, in `problem` (GDAL's own message included).
using GeoPackageWriter = bool (*)(const MapContent& map, const QString& path, QString& problem);
inline constexpr char geoPackageWriterEntry[] = "inventario_geopackage_write_v1";
inline constexpr char geoPackageModuleName[] = "libinventario-geopackage.so";

// The writer, its module loaded at the first call and kept for the program's life. Throws a
// store::Error saying that the map cannot be written, where the module was looked for and why
// it could not be loaded (missing, or GDAL missing on the machine).
GeoPackageWriter geoPackageWriter();

// Where the module is looked for, in order, for the program in `programFolder`.
QStringList geoPackageModulePaths(const QString& programFolder);

}  // namespace geo

#pragma once

// The map of the clusters: a GeoPackage (written through GDAL, by the module that
// export/geopackage_module.h loads) in WGS 84, EPSG:4326, that QGIS opens as it is. Its point layer
// "unidades" holds one point per header whose coordinates can be read, with the unit's number,
// Fisionomia and Extrato and, from the last processing run, the trees accumulated and the trees,
// basal area and volume per hectare of the cluster; its table "populacao" holds the population's
// estimates of that run. A header whose coordinates cannot be read is listed and left out, never
// placed at 0,0. The file is written under a temporary name and put in place only when complete.

#include <QString>
#include <QStringList>

#include "store/population.h"

namespace geo {

struct MapExportResult {
    QString file;
    int headers = 0;         // headers read
    int points = 0;          // placed on the map
    bool processed = false;  // the points and the table carry the results of a run
    QStringList leftOut;     // "0043: latitude sem hemisfério (N ou S)", in table order
};

// Writes the map of the population to `target` (X.gpkg). Throws a
// store::Error with a complete message when the population cannot be read or the file cannot
// be written; nothing is then left behind.
MapExportResult exportMap(const store::Population& population, const QString& target);

// What was written, how many units are on the map, and which were left out and why.
QString mapExportMessage(const MapExportResult& result);

}  // namespace geo

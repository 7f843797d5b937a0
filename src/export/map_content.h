#pragma once

// What the map of the clusters holds, formed from the population before any GeoPackage is
// written: one point per header whose coordinates can be read, with the results of the last
// run, and the rows of the population's estimates. Plain values only (Qt's strings, no GDAL
// nor database type), so that the GeoPackage module (geopackage/) reads them as they are: the
// programs load GDAL only when a map is written.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "store/population.h"

namespace geo {

// The results of the last run for one unit.
struct PointResults {
    int trees = 0;  // accumulated in the unit
    double treesPerHectare = 0, basalAreaPerHectare = 0, volumePerHectare = 0;
};

struct MapPoint {
    QString number, physiognomy, stratum;   // as Cab_Amostra stores them
    double latitude = 0, longitude = 0;     // degrees, WGS 84
    QString latitudeLabel, longitudeLabel;  // "3° 7' 7,5\" S", as typed
    std::optional<PointResults> results;    // none when the population is not processed
};

// The limits of one estimate, per hectare and for the population.
struct EstimateValues {
    double mean = 0, standardError = 0, lower = 0, upper = 0, samplingError = 0;
    double total = 0, totalLower = 0, totalUpper = 0;
};

struct EstimateRow {
    QString quantity;                      // "Volume"
    QString unit;                          // "m³"
    std::optional<EstimateValues> values;  // none when it cannot be formed
};

struct MapContent {
    int headers = 0;         // headers read
    bool processed = false;  // the points and the estimates carry the results of a run
    std::vector<MapPoint> points;
    QStringList leftOut;  // "0043: latitude sem hemisfério (N ou S)", in table order
    // The population's estimates of the last run; empty when it is not processed.
    QString populationName;
    double t = 0, degreesOfFreedom = 0;
    int primaryUnits = 0;
    QString processedAt;  // "yyyy-MM-dd HH:mm:ss"
    std::vector<EstimateRow> estimates;
};

// Reads the map of the population. Throws a store::Error when the
// population cannot be read.
MapContent readMapContent(const store::Population& population);

}  // namespace geo

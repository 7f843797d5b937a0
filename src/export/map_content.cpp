#include "export/map_content.h"

#include <cmath>

#include "export/export_source.h"
#include "export/stored_results.h"
#include "fielddata/header_coordinates.h"
#include "store/population_db.h"
#include "store/table_scan.h"

namespace geo {

namespace {

// One header as the map needs it.
struct UnitHeader {
    QString number, physiognomy, stratum;
    fielddata::CoordinateText latitude, longitude;
};

std::vector<UnitHeader> readHeaders(const store::Population& population) {
    store::Database db(population.arboreal());
    const store::TableInfo& table = db.table(store::names::headerTable);
    const char* const names[] = {"Número", "Fisionomia", "Extrato", "Lat_g",  "Lat_m", "Lat_s",
                                 "Lat_o",  "Long_g",     "Long_m",  "Long_s", "Long_o"};
    QStringList fields;
    std::vector<int> at;  // position in `fields` of each name, -1 when the table lacks it
    for (const char* n : names) {
        const int c = table.findColumn(QString::fromUtf8(n));
        at.push_back(c < 0 ? -1 : int(fields.size()));
        if (c >= 0) fields << table.columns[size_t(c)].name;
    }
    std::vector<UnitHeader> out;
    store::scanTable(db, table.name, fields, [&](qint64, const std::vector<QVariant>& v) {
        const auto text = [&](int i) {
            return at[size_t(i)] < 0 ? QString() : v[size_t(at[size_t(i)])].toString();
        };
        out.push_back({text(0),
                       text(1),
                       text(2),
                       {text(3), text(4), text(5), text(6)},
                       {text(7), text(8), text(9), text(10)}});
    });
    return out;
}

EstimateValues valuesOf(const spreadsheet::Estimate& e) {
    return {e.mean,          e.standardError, e.lower,      e.upper,
            e.samplingError, e.total,         e.totalLower, e.totalUpper};
}

}  // namespace

MapContent readMapContent(const store::Population& population) {
    const spreadsheet::ExportSource source = spreadsheet::readExportSource(population);
    const std::vector<UnitHeader> headers = readHeaders(population);

    MapContent map;
    map.headers = int(headers.size());
    map.processed = source.processed;
    // The results of the last run by the unit's place among the headers; a unit the run
    // accumulated no tree of has none and counts as zero.
    std::vector<std::optional<stats::ClassValues>> perHectare(headers.size()), sums(headers.size());
    if (source.processed) {
        for (const spreadsheet::UnitValues& u : spreadsheet::unitValues(source))
            if (size_t(u.unit) < headers.size()) perHectare[size_t(u.unit)] = u.values.perHectare;
        for (const spreadsheet::UnitValues& u : spreadsheet::unitSums(source))
            if (size_t(u.unit) < headers.size()) sums[size_t(u.unit)] = u.values.perHectare;
    }
    for (size_t i = 0; i < headers.size(); ++i) {
        const UnitHeader& h = headers[i];
        const fielddata::CoordinateReading lat =
            fielddata::readCoordinate(h.latitude, fielddata::Axis::Latitude);
        const fielddata::CoordinateReading lon =
            fielddata::readCoordinate(h.longitude, fielddata::Axis::Longitude);
        if (!lat.degrees || !lon.degrees) {
            QStringList problems;
            for (const QString& p : {lat.problem, lon.problem})
                if (!p.isEmpty()) problems << p;
            map.leftOut << QStringLiteral("%1: %2").arg(
                h.number.trimmed().isEmpty() ? QStringLiteral("(sem número)") : h.number.trimmed(),
                problems.join(QStringLiteral("; ")));
            continue;
        }
        MapPoint point{h.number,
                       h.physiognomy,
                       h.stratum,
                       *lat.degrees,
                       *lon.degrees,
                       fielddata::coordinateLabel(h.latitude),
                       fielddata::coordinateLabel(h.longitude),
                       std::nullopt};
        if (source.processed) {
            const stats::ClassValues none;
            const stats::ClassValues& ha = perHectare[i] ? *perHectare[i] : none;
            const stats::ClassValues& sum = sums[i] ? *sums[i] : none;
            point.results = PointResults{
                int(std::llround(stats::overClasses(sum.trees))), stats::overClasses(ha.trees),
                stats::overClasses(ha.basalArea), stats::overClasses(ha.volume)};
        }
        map.points.push_back(std::move(point));
    }
    if (source.processed) {
        const spreadsheet::PopulationResults r = spreadsheet::populationResults(source);
        map.populationName = source.variables.areaNome.trimmed();
        map.t = r.t;
        map.degreesOfFreedom = r.degreesOfFreedom;
        map.primaryUnits = int(source.numbers.size());
        map.processedAt = source.processedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        map.estimates = {
            {QStringLiteral("Volume"), QStringLiteral("m³"), valuesOf(r.volume)},
            {QStringLiteral("Área basal"), QStringLiteral("m²"), valuesOf(r.basalArea)},
            {QStringLiteral("Número de árvores"), QStringLiteral("árvores"),
             r.treesKnown ? std::optional(valuesOf(r.trees)) : std::nullopt}};
    }
    return map;
}

}  // namespace geo

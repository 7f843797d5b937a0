#pragma once

// The bar chart of the diameter distribution: trees per hectare by DAP class, read from the
// table "Distribuicao" of estrutura.mdb (all species together, code "*", or one species), with
// the titles of both axes, the class labels ("15–25") and each bar's value over it. The
// distribution report takes it as the picture "grafico:distribuicao" ("grafico:distribuicao/MMB"
// for one species); the batch tool writes it as a PNG file.

#include <QImage>
#include <QString>
#include <vector>

#include "store/population.h"

namespace reports {

struct DistributionBar {
    QString label;  // the class bounds, "15–25"
    double treesPerHectare = 0;
};

struct DistributionChart {
    QString title;  // "Distribuição diamétrica — todas as espécies"
    std::vector<DistributionBar> bars;
};

// The chart of `code` ("*": all species) from the population's estrutura.mdb. Throws a
// store::Error when the file is missing or holds no class of that code (a population not yet
// processed, a code without trees).
DistributionChart readDistributionChart(const store::Population& population, const QString& code);

// The picture of the chart name of a report, "distribuicao" or "distribuicao/MMB": the code,
// or empty when the name is not a chart's.
QString chartCodeOf(const QString& pictureName);

// The chart painted on a white picture of `width` × `height` pixels.
QImage paintDistributionChart(const DistributionChart& chart, int width, int height);

}  // namespace reports

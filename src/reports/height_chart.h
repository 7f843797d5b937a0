#pragma once

// The charts of a height–diameter relation: the measured heights against the diameter with
// the chosen fit's curve (and, on request, the other fits' curves), and the residuals
// h − ĥ of the chosen fit against the diameter. The window draws them on its own widget; the
// report hipsometria.rpt takes them as the picture "grafico:hipsometria" (the population's
// group "*") or "grafico:hipsometria/COD" (a species' group).

#include <QImage>
#include <QRectF>
#include <QString>
#include <vector>

#include "measures/height_relation.h"
#include "models/height_models.h"
#include "store/height_fits_file.h"
#include "store/population.h"

class QPainter;

namespace reports {

struct HeightCurve {
    QString label;  // "Parabólico"
    models::HeightCoefficients coefficients;
    bool chosen = false;
    bool drawn = true;  // drawn in the scatter (the others serve the residuals only)
};

struct HeightChart {
    QString title;                            // "Relação hipsométrica — grupo AAA"
    std::vector<models::HeightSample> trees;  // the measured heights of the group
    std::vector<HeightCurve> curves;          // the chosen one among them
    QString residualsOf;  // the label of the curve whose residuals are drawn; empty: the chosen
};

// Scatter of h (m) against d (cm) with the curves over the range of the diameters.
void paintHeightScatter(QPainter& painter, const QRectF& area, const HeightChart& chart);
// Residuals (m) of the curve `residualsOf` (the chosen one when empty) against d (cm), around
// the zero line.
void paintHeightResiduals(QPainter& painter, const QRectF& area, const HeightChart& chart);
// Both on a white picture, the scatter above the residuals.
QImage paintHeightChart(const HeightChart& chart, int width, int height);

// The chart of `group` from fits and trees at hand: every fit made, the others than the chosen
// one drawn only when `allCurves`; the measured heights of the group's trees ("*": every tree).
HeightChart heightChartOf(const store::HeightFits& fits,
                          const std::vector<measures::HeightTree>& trees, const QString& group,
                          bool allCurves);

// The chart of `group` from the population's hipsometria.mdb and its trees: the chosen fit,
// and every other fit made when `allCurves`. Throws a store::Error when the group has no
// chosen fit (nothing fitted yet).
HeightChart readHeightChart(const store::Population& population, const QString& group, double pi,
                            bool allCurves);

// The group of a picture name of a report, "hipsometria" ("*") or "hipsometria/COD"; empty
// when the name is not a height chart's.
QString heightChartGroupOf(const QString& pictureName);

}  // namespace reports

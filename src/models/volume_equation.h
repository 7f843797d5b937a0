#pragma once

// Schumacher–Hall's volume equation fitted to cubed trees: ln V = b0 + b1·ln DAP + b2·ln H by
// least squares (models::fitLinear), V in m³, DAP in cm, H the commercial height in m. The
// estimate on the measured scale is V = Meyer · e^b0 · DAP^b1 · H^b2 (Meyer's factor e^(s²/2),
// models::meyerFactor, corrects the bias of the back-transformation); the fit's quality
// (adjusted R², Syx, Syx %) is told on that scale. The program's volume equation has two branches, below 45 cm of
// DAP and from 45 cm up: each gets its own fit when both ranges hold enough trees, otherwise
// one fit serves both.

#include <QString>
#include <vector>

#include "fielddata/processing_variables.h"

namespace models {

struct VolumeObservation {
    double dap = 0, height = 0, volume = 0;
};

inline constexpr double volumeBranchDap = 45;    // cm: where the equation's branches meet
inline constexpr int defaultTreesPerRange = 10;  // trees each range needs for a fit of its own

inline const QString rangeBelow = QStringLiteral("<45");
inline const QString rangeAbove = QStringLiteral(">=45");
inline const QString rangeAll = QStringLiteral("todas");

struct VolumeFit {
    QString range;  // rangeBelow, rangeAbove or rangeAll
    bool ok = false;
    QString problem;  // why the fit failed, Portuguese
    double b0 = 0, b1 = 0, b2 = 0;
    int n = 0;
    double r2Adjusted = 0, syx = 0, syxPercent = 0, meyer = 1;
    std::vector<size_t> trees;      // the observations fitted, by position
    std::vector<double> estimated;  // V estimated for each of them, m³
};

// The fits of the observations: one per range when each range holds at least `treesPerRange`
// trees, one for all otherwise. A fit that fails (too few trees, a diameter, height or volume
// not above 0, the columns dependent) is returned with ok false and the reason.
std::vector<VolumeFit> fitVolumeEquations(const std::vector<VolumeObservation>& trees,
                                          int treesPerRange = defaultTreesPerRange);

// The estimate of a fit for one tree: Meyer · e^b0 · DAP^b1 · H^b2.
double estimatedVolume(const VolumeFit& fit, double dap, double height);

// The variables the fits give: B10 = e^b0, B11 = b1, B12 = b2, FC1 = Meyer's factor from the fit
// below 45 cm, B20 … FC2 from the fit from 45 cm up; one fit for all gives both branches. Fails
// (an Error that says why) when a fit it needs did not succeed.
fielddata::VolumeCoefficients coefficientsOf(const std::vector<VolumeFit>& fits);

}  // namespace models

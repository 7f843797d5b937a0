#pragma once

// The height–diameter (hypsometric) relations fitted to the trees whose commercial height was
// measured, so that the height of the others can be estimated from their diameter: five models
// linear in their coefficients, fitted by least squares on their own scale (models::fitLinear),
// and Chapman–Richards, fitted by Eigen's Levenberg–Marquardt. Every fit is judged on the scale
// of the height in metres: the log models' estimates are back-transformed with Meyer's factor,
// Prodan's by h = d² / (b0 + b1·d + b2·d²).

#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "models/least_squares.h"

namespace models {

enum class HeightModel {
    Curtis,      // ln h = b0 + b1·(1/d)
    Stoffels,    // ln h = b0 + b1·ln d
    Henricksen,  // h = b0 + b1·ln d
    Parabolic,   // h = b0 + b1·d + b2·d²
    Prodan,      // d²/h = b0 + b1·d + b2·d²
    Chapman,     // h = b0·(1 − e^(−b1·d))^b2 (Chapman–Richards)
};

inline constexpr std::array<HeightModel, 6> heightModels = {
    HeightModel::Curtis,    HeightModel::Stoffels, HeightModel::Henricksen,
    HeightModel::Parabolic, HeightModel::Prodan,   HeightModel::Chapman};

// The name a model goes by in the files and on the command line: "curtis", "stoffels",
// "henricksen", "parabolico", "prodan", "chapman".
QString heightModelName(HeightModel model);
// The name shown to the user ("Curtis", "Chapman–Richards").
QString heightModelTitle(HeightModel model);
// The model's equation as the user reads it ("ln h = b0 + b1·(1/d)").
QString heightModelFormula(HeightModel model);
// The model of that name (letter case ignored); nothing when there is none.
std::optional<HeightModel> heightModelNamed(const QString& name);
// The names, as a usage message lists them ("curtis, stoffels, …").
QString heightModelNames();
// Number of coefficients (2 or 3).
int heightModelParameters(HeightModel model);

// A tree whose height was measured: DAP in cm, commercial height in m.
struct HeightSample {
    double d = 0;
    double h = 0;
};

// The coefficients of a fitted model and what its estimate needs: Meyer's factor e^(s²/2) of
// the log models (1 for the others).
struct HeightCoefficients {
    HeightModel model = HeightModel::Curtis;
    double b0 = 0, b1 = 0, b2 = 0;
    double meyer = 1;
};

// The estimated height in m at DAP `d` cm; nothing where the model gives no positive finite
// height there (a diameter ≤ 0, Prodan's denominator ≤ 0).
std::optional<double> estimateHeight(const HeightCoefficients& c, double d);

struct HeightFit {
    bool ok = false;
    QString problem;  // why the model could not be fitted, in Portuguese (when !ok)
    HeightCoefficients coefficients;
    FitQuality quality;  // on the height in m; quality.n is the number of trees
    int n = 0;
    std::vector<double> residuals;  // h − ĥ of every tree, in the order of the samples
};

// Fits the model to the trees. A fit fails, saying why, with no more trees than coefficients,
// a diameter or height ≤ 0 (which no model here takes), coefficients that the data cannot tell
// apart, or a Levenberg–Marquardt search that does not converge from any of its starts.
HeightFit fitHeightModel(HeightModel model, const std::vector<HeightSample>& trees);

// The fitted model with the lowest Syx % among those that fitted; -1 when none did.
int bestHeightFit(const std::vector<HeightFit>& fits);

}  // namespace models

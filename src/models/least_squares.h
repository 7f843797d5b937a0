#pragma once

// Least squares for the fitted models of a population (height–diameter relations, volume
// equations): the linear fit by Eigen's column-pivoting Householder QR
// (`Eigen::ColPivHouseholderQR`), which stays exact where the normal equations lose digits
// (d and d² side by side), and the statistics every fit reports, on the scale of the measured
// variable.

#include <Eigen/Dense>
#include <QString>
#include <vector>

namespace models {

// A linear least-squares fit of y on the columns of X (the intercept is a column of ones that
// the caller puts in X). `ok` is false, with `problem` saying why in Portuguese, when there are
// no more observations than coefficients or the columns are linearly dependent (rank below
// the number of columns); the other members are then not meaningful.
struct LinearFit {
    bool ok = false;
    QString problem;
    Eigen::VectorXd coefficients;
    Eigen::VectorXd fitted;     // X·b
    Eigen::VectorXd residuals;  // y − X·b
    int n = 0;                  // observations
    int p = 0;                  // coefficients
    double sse = 0;             // Σ residuals²
    double residualVariance = 0;  // s² = sse / (n − p), on the scale of y
};

LinearFit fitLinear(const Eigen::MatrixXd& X, const Eigen::VectorXd& y);

// Meyer's correction factor e^(s²/2) of a model fitted on ln y: with normal residuals on ln y
// the back-transformed estimate e^(Xb) falls short of the mean of y, and the factor corrects it.
double meyerFactor(const LinearFit& logFit);

// The quality of a fit on the scale of the measured variable, whatever scale it was fitted on
// (a log model's estimates back-transformed, and corrected when the model says so):
// R² = 1 − SSE/SST, adjusted R² = 1 − (1 − R²)(n − 1)/(n − p), Syx = √(SSE/(n − p)) in the
// unit of y and Syx % = 100 · Syx / ȳ.
struct FitQuality {
    int n = 0;
    double r2 = 0;
    double r2Adjusted = 0;
    double syx = 0;
    double syxPercent = 0;
};
FitQuality fitQuality(const std::vector<double>& observed, const std::vector<double>& estimated,
                      int parameters);

}  // namespace models

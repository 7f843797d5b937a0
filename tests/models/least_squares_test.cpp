#include "models/least_squares.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Simple regression written out by its closed form: b1 = Sxy / Sxx, b0 = ȳ − b1·x̄.
TEST(LeastSquares, SimpleRegressionMatchesItsClosedFormAndReportsTheStatistics) {
    const std::vector<double> x = {10, 12, 15, 18, 22, 25, 30, 34};
    const std::vector<double> y = {9.1, 10.4, 11.0, 13.2, 14.1, 15.9, 17.2, 19.8};
    const int n = int(x.size());
    Eigen::MatrixXd X(n, 2);
    Eigen::VectorXd Y(n);
    double mx = 0, my = 0;
    for (int i = 0; i < n; ++i) {
        X(i, 0) = 1;
        X(i, 1) = x[i];
        Y(i) = y[i];
        mx += x[i] / n;
        my += y[i] / n;
    }
    double sxy = 0, sxx = 0;
    for (int i = 0; i < n; ++i) {
        sxy += (x[i] - mx) * (y[i] - my);
        sxx += (x[i] - mx) * (x[i] - mx);
    }
    const double b1 = sxy / sxx, b0 = my - b1 * mx;

    const models::LinearFit fit = models::fitLinear(X, Y);
    ASSERT_TRUE(fit.ok);
    EXPECT_NEAR(fit.coefficients(0), b0, 1e-12);
    EXPECT_NEAR(fit.coefficients(1), b1, 1e-12);

    std::vector<double> estimated(n);
    double sse = 0, sst = 0;
    for (int i = 0; i < n; ++i) {
        estimated[i] = b0 + b1 * x[i];
        sse += (y[i] - estimated[i]) * (y[i] - estimated[i]);
        sst += (y[i] - my) * (y[i] - my);
    }
    EXPECT_NEAR(fit.sse, sse, 1e-12);
    EXPECT_NEAR(models::meyerFactor(fit), std::exp(sse / (n - 2) / 2), 1e-14);
    const models::FitQuality q = models::fitQuality(y, estimated, 2);
    EXPECT_NEAR(q.r2Adjusted, 1 - (sse / sst) * (n - 1) / (n - 2), 1e-14);
    EXPECT_NEAR(q.syx, std::sqrt(sse / (n - 2)), 1e-14);
    EXPECT_NEAR(q.syxPercent, 100 * std::sqrt(sse / (n - 2)) / my, 1e-12);
}

TEST(LeastSquares, TooFewObservationsOrDependentColumnsAreToldNotFitted) {
    Eigen::MatrixXd two(2, 2);
    two << 1, 1, 1, 2;
    const auto few = models::fitLinear(two, Eigen::Vector2d(1, 2));
    EXPECT_FALSE(few.ok);
    EXPECT_FALSE(few.problem.isEmpty());

    Eigen::MatrixXd dependent(4, 3);
    dependent << 1, 1, 2, 1, 2, 4, 1, 3, 6, 1, 4, 8;
    const auto dep = models::fitLinear(dependent, Eigen::Vector4d(1, 2, 3, 5));
    EXPECT_FALSE(dep.ok);
    EXPECT_FALSE(dep.problem.isEmpty());
}

}  // namespace

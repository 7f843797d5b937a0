#include "models/height_models.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "support/hypsometric_reference.h"

namespace {

using models::HeightModel;
namespace ref = hypsometric_reference;

// The trees of a group as the unit files give them: CAP and height in single precision, the
// diameter by the window's pi. "*" is every measured tree.
std::vector<models::HeightSample> groupTrees(const char* group) {
    std::vector<models::HeightSample> trees;
    for (const ref::Tree& t : ref::trees) {
        if (t.height < 0) continue;
        if (std::strcmp(group, "*") != 0 && std::strcmp(group, t.code) != 0) continue;
        trees.push_back({double(float(t.cap)) / 3.14159265359, double(float(t.height))});
    }
    return trees;
}

void expectClose(double actual, double expected, double relative, const char* what) {
    EXPECT_NEAR(actual, expected, relative * std::max(1.0, std::fabs(expected))) << what;
}

// Every coefficient and statistic of every model in every group against R's lm (the linear
// models, on their own scale, the log ones back-transformed with Meyer's factor) and nls
// (Chapman–Richards), on the same trees.
TEST(HeightModels, EveryFitMatchesRsLmAndNls) {
    for (const ref::Fit& r : ref::fits) {
        SCOPED_TRACE(std::string(r.group) + " " + r.model);
        const auto model = models::heightModelNamed(QString::fromLatin1(r.model));
        ASSERT_TRUE(model);
        const models::HeightFit fit = models::fitHeightModel(*model, groupTrees(r.group));
        ASSERT_TRUE(fit.ok) << fit.problem.toStdString();
        // nls stops at its own relative-offset tolerance; lm is exact to rounding.
        const double tol = *model == HeightModel::Chapman ? 1e-6 : 1e-10;
        EXPECT_EQ(fit.n, r.n);
        expectClose(fit.coefficients.b0, r.b0, tol, "b0");
        expectClose(fit.coefficients.b1, r.b1, tol, "b1");
        expectClose(fit.coefficients.b2, r.b2, tol, "b2");
        expectClose(fit.coefficients.meyer, r.meyer, 1e-12, "Meyer");
        expectClose(fit.quality.r2Adjusted, r.r2Adjusted, tol, "R² ajustado");
        expectClose(fit.quality.syx, r.syx, tol, "Syx");
        expectClose(fit.quality.syxPercent, r.syxPercent, tol, "Syx %");
        ASSERT_EQ(fit.residuals.size(), size_t(r.n));
    }
}

TEST(HeightModels, TheBestFitIsTheLowestSyxPercentAmongThoseThatFitted) {
    const auto trees = groupTrees("AAA");
    std::vector<models::HeightFit> fits;
    for (HeightModel m : models::heightModels) fits.push_back(models::fitHeightModel(m, trees));
    const int best = models::bestHeightFit(fits);
    ASSERT_GE(best, 0);
    // R: the parabola has the lowest Syx % in AAA (5,87 %).
    EXPECT_EQ(fits[size_t(best)].coefficients.model, HeightModel::Parabolic);
    fits[size_t(best)].ok = false;  // a failed fit is never chosen
    EXPECT_EQ(fits[size_t(models::bestHeightFit(fits))].coefficients.model, HeightModel::Chapman);
    for (auto& f : fits) f.ok = false;
    EXPECT_EQ(models::bestHeightFit(fits), -1);
}

TEST(HeightModels, FitsThatCannotBeMadeAreToldWithTheirReason) {
    const std::vector<models::HeightSample> few = {{20, 15}, {30, 18}, {40, 20}};
    const std::vector<models::HeightSample> zero = {
        {20, 15}, {30, 0}, {40, 20}, {50, 21}, {60, 22}};
    const std::vector<models::HeightSample> oneDiameter = {
        {30, 15}, {30, 18}, {30, 20}, {30, 21}, {30, 17}};
    for (HeightModel m : models::heightModels) {
        SCOPED_TRACE(models::heightModelName(m).toStdString());
        const auto tooFew = models::fitHeightModel(m, few);
        EXPECT_EQ(tooFew.ok, models::heightModelParameters(m) == 2);
        if (!tooFew.ok) {
            EXPECT_FALSE(tooFew.problem.isEmpty());
        }
        const auto withZero = models::fitHeightModel(m, zero);
        EXPECT_FALSE(withZero.ok);
        EXPECT_FALSE(withZero.problem.isEmpty());
        EXPECT_FALSE(models::fitHeightModel(m, oneDiameter).ok);
    }
}

TEST(HeightModels, EstimatesAreTheModelsBackTransformed) {
    using C = models::HeightCoefficients;
    const double d = 30;
    const struct {
        C c;
        double expected;
    } cases[] = {
        {{HeightModel::Curtis, 3.5, -15, 0, 1.01}, std::exp(3.5 - 15 / d) * 1.01},
        {{HeightModel::Stoffels, 1.1, 0.5, 0, 1.02}, std::exp(1.1 + 0.5 * std::log(d)) * 1.02},
        {{HeightModel::Henricksen, -14, 10, 0, 1}, -14 + 10 * std::log(d)},
        {{HeightModel::Parabolic, 2, 0.8, -0.006, 1}, 2 + 0.8 * d - 0.006 * d * d},
        {{HeightModel::Prodan, 13, -0.09, 0.035, 1}, d * d / (13 - 0.09 * d + 0.035 * d * d)},
        {{HeightModel::Chapman, 28, 0.05, 1.4, 1}, 28 * std::pow(1 - std::exp(-0.05 * d), 1.4)},
    };
    for (const auto& c : cases) {
        const auto h = models::estimateHeight(c.c, d);
        ASSERT_TRUE(h);
        EXPECT_DOUBLE_EQ(*h, c.expected);
        EXPECT_FALSE(models::estimateHeight(c.c, 0));
    }
    // Prodan's denominator at or below 0, a parabola below the ground: no height.
    EXPECT_FALSE(models::estimateHeight({HeightModel::Prodan, -100, 0, 0, 1}, d));
    EXPECT_FALSE(models::estimateHeight({HeightModel::Parabolic, 2, 0.8, -0.1, 1}, 100));
}

}  // namespace

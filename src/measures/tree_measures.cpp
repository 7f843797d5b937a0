#include "measures/tree_measures.h"

#include <cmath>
#include <limits>
#include <optional>

namespace measures {

namespace {
constexpr double branchDiameter = 45.0;       // cm: from here on the second coefficient set
constexpr double classOneExtension = 14.9;    // cm: class 1 reaches down to here
constexpr double basalAreaDivisor = 40000.0;  // cm² of DAP² to m²

// A double held in a single-precision variable; none when it is no real number or too large.
std::optional<float> single(double value) {
    // Tested before the cast, since converting a double beyond the float range is undefined.
    if (!std::isfinite(value) || std::fabs(value) > double(std::numeric_limits<float>::max()))
        return std::nullopt;
    return static_cast<float>(value);
}

bool within(double dap, double lower, double upper) {
    return lower <= dap && dap < upper;
}

double basalAreaValue(double dap, double pi) {
    return (dap * dap) * pi / basalAreaDivisor;
}

double volumeValue(double dap, double h, const fielddata::VolumeCoefficients& c) {
    if (dap < branchDiameter) return c.fc1 * (std::pow(h, c.b12) * (c.b10 * std::pow(dap, c.b11)));
    return c.fc2 * (std::pow(h, c.b22) * (c.b20 * std::pow(dap, c.b21)));
}
}  // namespace

float basalArea(double dap, double pi) {
    return static_cast<float>(basalAreaValue(dap, pi));
}

float volume(double dap, float height, const fielddata::VolumeCoefficients& c) {
    return static_cast<float>(volumeValue(dap, height, c));
}

int dapClass(double dap, const fielddata::DapClasses& classes) {
    int result = 0;
    if (classes.enabled[0]) {
        if (within(dap, classes.lower[0], classes.upper[0])) result = 1;
        // Has an effect only where the class starts above 14.9: with bounds 15 and 25, a DAP of
        // 14.95 still gets class 1.
        if (within(dap, classOneExtension, classes.upper[0])) result = 1;
    }
    // Runs on after a match, so with overlapping classes 1 (15–25) and 2 (20–30) a DAP of 22 ends
    // as 2.
    for (int k = 1; k < 12; ++k)
        if (classes.enabled[k] && within(dap, classes.lower[k], classes.upper[k])) result = k + 1;
    return result;
}

TreeMeasures measureTree(float cap, float height, const fielddata::VolumeCoefficients& c,
                         const fielddata::DapClasses& classes, double pi) {
    TreeMeasures failed;
    failed.failed = true;
    if (std::isnan(cap) || std::isnan(height)) return failed;
    if (!(cap > 0)) return {};
    const bool withoutHeight = !(height > 0);
    const double dap = diameter(cap, pi);
    const std::optional<float> g = single(basalAreaValue(dap, pi));
    const std::optional<float> v =
        withoutHeight ? std::optional<float>(0.0f) : single(volumeValue(dap, height, c));
    if (!std::isfinite(dap) || !g || !v) return failed;
    return {true, withoutHeight, false, *v, *g, dapClass(dap, classes)};
}

}  // namespace measures

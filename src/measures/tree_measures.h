#pragma once

// The one definition of the measures of a tree: diameter from circumference, basal area, the
// two-branch volume equation and the DAP class. Every operation that computes trees ("Cálculos",
// the recalculation, the volume graph) uses these functions; the accumulation reads what they
// stored.

#include "fielddata/processing_variables.h"

namespace measures {

// The value of pi the window sets at start-up: the double nearest to 3.14159265359, not the
// full-precision constant. The stored measures depend on it.
inline constexpr double startupPi = 3.14159265359;

// Diameter at breast height in cm from the circumference in cm.
inline double diameter(float cap, double pi) {
    return double(cap) / pi;
}

// Basal area in m² from the diameter in cm: (DAP²) × pi / 40000 in this order, then single
// precision.
float basalArea(double dap, double pi);

// Volume by the equation of the diameter's branch (DAP < 45 cm: B10, B11, B12, FC1; otherwise
// B20, B21, B22, FC2): FC × (H^b2 × (b0 × DAP^b1)) in this order, then single precision.
float volume(double dap, float height, const fielddata::VolumeCoefficients& c);

// DAP class 1..12, 0 when no enabled class contains the diameter. Lower bounds inclusive, upper
// exclusive; the highest enabled class that contains it wins; class 1, while enabled, also takes
// every diameter from 14.9 cm up to its upper bound.
int dapClass(double dap, const fielddata::DapClasses& classes);

// What one tree record receives. A tree that is not computed gets 0 everywhere.
struct TreeMeasures {
    bool computed = false;
    // Computed from the circumference alone: diameter, basal area and DAP class are known, the
    // volume is 0 until a height is measured (the tree counts in the number of trees and the
    // basal area, not in the volume).
    bool withoutHeight = false;
    // The computation failed: a circumference or height that is no number or infinite, or a
    // diameter, basal area or volume that is no real number or does not fit single precision
    // (a power without real value, an overflow). Storing such a tree as not computed would drop
    // it from every total without a word, so the caller stops instead.
    bool failed = false;
    float volume = 0;
    float basalArea = 0;
    int dapClass = 0;
};

// The measures of a tree with a known circumference (cm) and its height (m). A circumference
// that is 0 or negative leaves the tree not computed; a height that is 0 or negative (an empty
// one is read as 0) gives the basal area and the DAP class with volume 0 (`withoutHeight`); a
// result that is not a finite single-precision value marks it failed (measures 0).
TreeMeasures measureTree(float cap, float height, const fielddata::VolumeCoefficients& c,
                         const fielddata::DapClasses& classes, double pi);

}  // namespace measures

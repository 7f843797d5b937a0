#pragma once

// Student's t for a two-sided confidence level of 95 % (the 0.975 quantile), kept as the fixed
// table Tab_t indexed by the degrees of freedom. The confidence limits and sampling errors are
// computed from these stored values, three of which differ in the last digit from a fresh
// rounding of the quantile (positions 4, 15 and 95): results depend on the table, not on the
// quantile.

#include <array>

namespace stats {

// The last position of the table; more degrees of freedom read this one (t = 1.9784).
inline constexpr int tTableLast = 130;

// Tab_t: positions 0 to 130, single precision; position 0 holds 0.
const std::array<float, tTableLast + 1>& studentTTable();

// The one lookup of t in the program: the value at the position of `degreesOfFreedom`, limited
// to 130 and widened to double. The statistics of a run read it at n − 1 (primary units less
// one); a sample-size computation reads it at its own n − 1 the same way. No degree of freedom
// (0 or less) reads position 0.
double studentT(long long degreesOfFreedom);

}  // namespace stats

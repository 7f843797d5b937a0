#pragma once

// Student's t for the 95 % confidence limits of every estimate of a run: the exact quantile of
// the t distribution, from Boost.Math (`boost::math::students_t`), at any degrees of freedom,
// fractional ones included (Satterthwaite's effective degrees of freedom of a stratified mean).

namespace stats {

// The two-sided 95 % value, the 0,975 quantile of Student's t with `degrees` degrees of
// freedom; `degrees` must be above 0 (0 is returned otherwise, and no limit can then be formed).
double studentT95(double degrees);

}  // namespace stats

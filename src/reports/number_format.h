#pragma once

// Numbers as the printed reports write them, the Brazilian way: a decimal comma and a point
// between thousands ("1.234,57"), whatever the process locale.

#include <QString>

namespace reports {

// Exactly `decimals` decimals (0 to 9), rounded half away from zero; "-0,00" reads "0,00".
// A value that is not a number (an undefined statistic) prints as "—".
QString brazilianNumber(double value, int decimals);

// The default of a field printed without a number of decimals: whole numbers without
// decimals, others with up to 4 decimals and no trailing zeros ("0,75", "12", "3,1416").
QString brazilianNumber(double value);

}  // namespace reports

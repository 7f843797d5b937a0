#pragma once

#include <QLocale>
#include <QString>

namespace fielddata {

// The leading-number parse of limits, class bounds, tree numbers and quality: leading blanks
// skipped, an optional sign, digits with "." as the only decimal separator; reading stops at
// the first other character, and text that does not begin with a number reads as 0
// ("14,9" reads 14, " 12abc" 12, "1e3" 1).
double leadingNumber(const QString& text);

// The same leading-number parse for the processing variables read as limits and class bounds,
// which take the decimal comma as well as the point ("31,4" and "31.4" read 31,4; " 12abc" 12;
// text that does not begin with a number 0): Brazilian users type commas.
double leadingDecimal(const QString& text);

// The user's locale: the process locale, Brazilian Portuguese standing in for C/POSIX.
QLocale userLocale();

// A number in the user's locale (coefficients and areas), without group separators; the
// decimal comma and the point are both taken ("0,25" and "0.25"), whatever the locale. Text that
// is not a number throws a store::Error naming the box, e.g. boxLabel "B10".
double localeNumber(const QString& text, const QString& boxLabel);

// A stored number as a bound box shows it: the user's decimal separator, no group separator,
// no exponent, the shortest digits that read back to the same value.
QString boxText(double value);
// A single-precision value the same way: the shortest digits that read back to that single.
QString singleBoxText(float value);

}  // namespace fielddata

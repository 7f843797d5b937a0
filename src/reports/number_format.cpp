/*
 * Formats doubles through QString::number, which writes a decimal point and no grouping whatever
 * the locale, then rewrites that text with a comma and thousands points. Both overloads answer
 * non-finite values first, since the regrouping expects plain digits with an optional sign and
 * point.
 */
#include "reports/number_format.h"

#include <algorithm>
#include <cmath>

namespace reports {

namespace {

// Digits of `fixed` ("-1234.50") regrouped: thousands points in the whole part, a comma for the
// decimal point.
QString regroup(const QString& fixed) {
    QString sign, whole = fixed, fraction;
    if (whole.startsWith(u'-')) {
        sign = QStringLiteral("-");
        whole.remove(0, 1);
    }
    const qsizetype dot = whole.indexOf(u'.');
    if (dot >= 0) {
        fraction = whole.mid(dot + 1);
        whole.truncate(dot);
    }
    QString grouped;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        // A point goes in where the number of digits left is a multiple of three: in 1234567
        // before index 1 and index 4, giving 1.234.567. The test on i keeps 123 from starting with
        // one.
        if (i > 0 && (whole.size() - i) % 3 == 0) grouped += u'.';
        grouped += whole[i];
    }
    return sign + grouped + (fraction.isEmpty() ? QString() : QStringLiteral(",") + fraction);
}

bool allZeroDigits(const QString& fixed) {
    for (const QChar c : fixed)
        if (c.isDigit() && c != u'0') return false;
    return true;
}

}  // namespace

QString brazilianNumber(double value, int decimals) {
    if (!std::isfinite(value)) return QStringLiteral("—");
    decimals = std::clamp(decimals, 0, 9);
    QString fixed = QString::number(value, 'f', decimals);
    // Tested after rounding: -0.004 at two decimals has become -0.00 and loses its sign here.
    if (fixed.startsWith(u'-') && allZeroDigits(fixed)) fixed.remove(0, 1);
    return regroup(fixed);
}

QString brazilianNumber(double value) {
    if (!std::isfinite(value)) return QStringLiteral("—");
    QString fixed = QString::number(value, 'f', 4);
    if (fixed.contains(u'.')) {
        while (fixed.endsWith(u'0')) fixed.chop(1);
        // 12 arrives as 12.0000 and is cut down to "12.", so the bare point goes too.
        if (fixed.endsWith(u'.')) fixed.chop(1);
    }
    if (fixed.startsWith(u'-') && allZeroDigits(fixed)) fixed.remove(0, 1);
    return regroup(fixed);
}

}  // namespace reports

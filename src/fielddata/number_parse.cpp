#include "fielddata/number_parse.h"

#include <charconv>

#include "store/error.h"

namespace fielddata {

namespace {

// Leading blanks, a sign, digits and one decimal separator (any of `separators`), up to the
// first other character; 0 when no digit comes.
double leadingNumberWith(const QString& text, QStringView separators) {
    int i = 0;
    const int n = int(text.size());
    while (i < n && (text[i] == u' ' || text[i] == u'\t')) ++i;
    QString digits;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) digits += text[i++];
    bool any = false, point = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9') {
            digits += c;
            any = true;
        } else if (separators.contains(c) && !point) {
            digits += u'.';
            point = true;
        } else {
            break;
        }
    }
    if (!any) return 0.0;
    return digits.toDouble();
}

}  // namespace

double leadingNumber(const QString& text) {
    return leadingNumberWith(text, u".");
}

double leadingDecimal(const QString& text) {
    return leadingNumberWith(text, u".,");
}

QLocale userLocale() {
    const QLocale system = QLocale::system();
    if (system.language() == QLocale::C) return QLocale(QLocale::Portuguese, QLocale::Brazil);
    return system;
}

double localeNumber(const QString& text, const QString& boxLabel) {
    bool ok = false;
    QLocale locale = userLocale();
    // No group separators: the box's text is stored by the engine with "." read as a decimal
    // point, so "1.000" would be computed as a thousand and stored as one.
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    double value = locale.toDouble(text.trimmed(), &ok);
    // The other separator: "0.25" where the locale's is the comma, "0,25" where it is the point.
    if (!ok) {
        QString other = text.trimmed();
        const QChar point = locale.decimalPoint().front();
        other.replace(point == u',' ? u'.' : u',', point);
        value = locale.toDouble(other, &ok);
    }
    if (!ok)
        throw store::Error(
            QStringLiteral("O valor \"%1\" da caixa %2 não é um número.").arg(text, boxLabel));
    return value;
}

QString boxText(double value) {
    QLocale locale = userLocale();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', QLocale::FloatingPointShortest);
}

QString singleBoxText(float value) {
    // Fixed notation of a float fits in 64 characters: the largest has 39 digits before the point,
    // and the smallest ones stay below 50 characters with their leading zeros.
    char digits[64];
    const auto end =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed).ptr;
    QString text = QString::fromLatin1(digits, int(end - digits));
    text.replace(u'.', userLocale().decimalPoint());
    return text;
}

}  // namespace fielddata

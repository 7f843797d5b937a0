#include "fielddata/header_coordinates.h"

#include <QRegularExpression>

namespace fielddata {

namespace {

// A number without sign or group separators, with a decimal comma or point.
std::optional<double> plainNumber(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^[0-9]+([.,][0-9]+)?$"));
    if (!pattern.match(text).hasMatch()) return std::nullopt;
    bool ok = false;
    const double value = QString(text).replace(u',', u'.').toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// +1 north and east, -1 south and west, 0 for no hemisphere of the axis.
int hemisphereSign(const QString& text, Axis axis) {
    const QString h = text.trimmed().toUpper();
    if (axis == Axis::Latitude) {
        if (h == u"N" || h == u"NORTE") return 1;
        if (h == u"S" || h == u"SUL") return -1;
    } else {
        if (h == u"E" || h == u"L" || h == u"LESTE" || h == u"ESTE") return 1;
        if (h == u"W" || h == u"O" || h == u"OESTE") return -1;
    }
    return 0;
}

}  // namespace

CoordinateReading readCoordinate(const CoordinateText& text, Axis axis) {
    const bool latitude = axis == Axis::Latitude;
    const QString name = latitude ? QStringLiteral("latitude") : QStringLiteral("longitude");
    const double maximum = latitude ? 90 : 180;
    const auto refused = [&](const QString& why) {
        return CoordinateReading{std::nullopt, QStringLiteral("%1 %2").arg(name, why)};
    };
    if (text.degrees.trimmed().isEmpty() && text.minutes.trimmed().isEmpty() &&
        text.seconds.trimmed().isEmpty())
        return refused(QStringLiteral("em branco"));
    struct Part {
        const QString& text;
        const char* what;
        double below;  // the value must be less than this (or equal, for the degrees)
        bool inclusive;
    };
    const Part parts[] = {{text.degrees, "graus", maximum, true},
                          {text.minutes, "minutos", 60, false},
                          {text.seconds, "segundos", 60, false}};
    double value[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        const QString t = parts[i].text.trimmed();
        const QString what = QString::fromLatin1(parts[i].what);
        if (t.isEmpty()) return refused(QStringLiteral("sem %1").arg(what));
        const std::optional<double> v = plainNumber(t);
        if (!v) return refused(QStringLiteral("com %1 \"%2\" que não são um número").arg(what, t));
        const bool outside = parts[i].inclusive ? *v > parts[i].below : *v >= parts[i].below;
        if (outside)
            return refused(QStringLiteral("com %1 \"%2\" (devem ser de 0 a %3)")
                               .arg(what, t,
                                    parts[i].inclusive ? QString::number(maximum)
                                                       : QStringLiteral("menos de 60")));
        value[i] = *v;
    }
    const int sign = hemisphereSign(text.hemisphere, axis);
    if (sign == 0)
        return refused(
            text.hemisphere.trimmed().isEmpty()
                ? QStringLiteral("sem hemisfério (%1)")
                      .arg(latitude ? QStringLiteral("N ou S") : QStringLiteral("L/E ou O/W"))
                : QStringLiteral("com hemisfério \"%1\" desconhecido (%2)")
                      .arg(text.hemisphere.trimmed(),
                           latitude ? QStringLiteral("N ou S") : QStringLiteral("L/E ou O/W")));
    const double degrees = value[0] + value[1] / 60 + value[2] / 3600;
    if (degrees > maximum) return refused(QStringLiteral("passa de %1 graus").arg(maximum));
    return {sign * degrees, QString()};
}

QString coordinateLabel(const CoordinateText& text) {
    return QStringLiteral("%1º%2'%3\" %4")
        .arg(text.degrees.trimmed(), text.minutes.trimmed(), text.seconds.trimmed(),
             text.hemisphere.trimmed())
        .trimmed();
}

}  // namespace fielddata

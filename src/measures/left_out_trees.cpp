#include "measures/left_out_trees.h"

#include <algorithm>
#include <numeric>

#include "measures/tree_measures.h"

namespace measures {

namespace {

// False for empty, non-numeric, zero, negative or NaN input; `value` is to be used only after
// true.
bool positive(const QVariant& v, double& value) {
    if (!v.isValid() || v.isNull()) return false;
    bool ok = false;
    value = v.toDouble(&ok);
    return ok && value > 0;
}

const char* const noVolumeTexts[noVolumeReasonCount] = {
    "sem altura",
    "com volume 0 pela equação de volume",
};

const char* const reasonTexts[leftOutReasonCount] = {
    "sem código",
    "com código Z00",
    "sem qualidade",
    "não recalculadas",
    "sem CAP",
    "abaixo da primeira classe de DAP",
    "acima da última classe de DAP",
    "em classes de DAP desabilitadas",
};

}  // namespace

const QStringList& leftOutFields() {
    static const QStringList fields{QStringLiteral("CAP"), QStringLiteral("H_Com")};
    return fields;
}

LeftOutReason leftOutReason(const TreeExamination& e, const QVariant& cap, const QVariant& height,
                            const fielddata::DapClasses& classes, double pi) {
    switch (e.leftOut) {
        case LeftOut::NoCode:
            return LeftOutReason::NoCode;
        case LeftOut::CodeZ00:
            return LeftOutReason::CodeZ00;
        case LeftOut::NoQuality:
            return LeftOutReason::NoQuality;
        default:
            break;
    }
    double c = 0;
    (void)height;  // a tree without height is computed from its CAP: the height plays no part
    if (!positive(cap, c)) return LeftOutReason::NoCap;
    const double dap = diameter(static_cast<float>(c), pi);
    if (dapClass(dap, classes) > 0) return LeftOutReason::NotRecalculated;
    double lowest = 0, highest = 0;
    bool any = false;
    for (size_t k = 0; k < classes.enabled.size(); ++k) {
        if (!classes.enabled[k]) continue;
        lowest = any ? std::min(lowest, classes.lower[k]) : classes.lower[k];
        highest = any ? std::max(highest, classes.upper[k]) : classes.upper[k];
        any = true;
    }
    if (any && dap < lowest) return LeftOutReason::BelowClasses;
    if (any && dap >= highest) return LeftOutReason::AboveClasses;
    return LeftOutReason::BetweenClasses;
}

QString leftOutReasonText(LeftOutReason reason) {
    return QString::fromUtf8(reasonTexts[int(reason)]);
}

QString noVolumeReasonText(NoVolumeReason reason) {
    return QString::fromUtf8(noVolumeTexts[int(reason)]);
}

NoVolumeReason noVolumeReason(const QVariant& height) {
    double h = 0;
    return positive(height, h) ? NoVolumeReason::ZeroFormula : NoVolumeReason::NoHeight;
}

qint64 LeftOutTally::total() const {
    return std::accumulate(count.begin(), count.end(), qint64(0));
}

void LeftOutTally::add(const LeftOutTally& other) {
    for (int i = 0; i < leftOutReasonCount; ++i) count[i] += other.count[i];
    for (int i = 0; i < noVolumeReasonCount; ++i) noVolume[i] += other.noVolume[i];
    withDapClass += other.withDapClass;
}

QString leftOutText(const LeftOutTally& t, const QLocale& locale) {
    const qint64 total = t.total();
    if (total == 0) return {};
    std::array<int, leftOutReasonCount> order{};
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return t.count[a] > t.count[b]; });
    QStringList parts;
    for (int i : order)
        if (t.count[i] > 0)
            parts << locale.toString(t.count[i]) + u' ' + leftOutReasonText(LeftOutReason(i));
    return QStringLiteral("%1 fora: %2")
        .arg(locale.toString(total), parts.join(QStringLiteral(", ")));
}

QString treeCountLine(qint64 read, qint64 accumulated, const LeftOutTally& tally,
                      const QLocale& locale) {
    QString line = QStringLiteral("%1 árvores lidas, %2 acumuladas")
                       .arg(locale.toString(read), locale.toString(accumulated));
    const QString out = leftOutText(tally, locale);
    if (!out.isEmpty()) line += QStringLiteral("; ") + out;
    return line + u'.';
}

}  // namespace measures

namespace measures {

QString noVolumeLine(const LeftOutTally& t, const QLocale& locale) {
    const qint64 total = t.withoutVolume();
    if (total == 0) return {};
    QStringList parts;
    for (int i = 0; i < noVolumeReasonCount; ++i)
        if (t.noVolume[i] > 0)
            parts << locale.toString(t.noVolume[i]) + u' ' + noVolumeReasonText(NoVolumeReason(i));
    return QStringLiteral(
               "%1 %2 sem volume (%3): contam no número de árvores e na área basal, não no "
               "volume.")
        .arg(locale.toString(total),
             total == 1 ? QStringLiteral("árvore acumulada") : QStringLiteral("árvores acumuladas"),
             parts.join(QStringLiteral(", ")));
}

}  // namespace measures

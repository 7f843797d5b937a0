#include "ui/population_names.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <exception>

#include "fielddata/processing_variables.h"

namespace ui {

QString populationAreaName(const QString& folder) {
    try {
        return fielddata::storedVariables(store::Population(folder)).areaNome.trimmed();
    } catch (const std::exception&) {
        return {};  // a list or caption still names the folder
    }
}

QString populationName(const QString& folder) {
    const QString base = QFileInfo(QDir::cleanPath(folder)).fileName();
    const QString area = populationAreaName(folder);
    return area.isEmpty() ? base : QStringLiteral("%1 - %2").arg(base, area);
}

QString elidedPath(const QString& path, const QFontMetrics& metrics, int width) {
    return metrics.elidedText(QDir::toNativeSeparators(path), Qt::ElideMiddle, width);
}

}  // namespace ui

/*
 * Names, lists and creates the population folders; the scan builds its paths with
 * populationFolderPath(), and a new folder is left to NewPopulation.
 */
#include "workspace/population_folders.h"

#include <QDir>
#include <QFileInfo>

#include "store/error.h"
#include "store/population_db.h"
#include "workspace/new_population.h"

namespace workspace {

QString populationFolderName(int number) {
    return QStringLiteral("Pop_%1").arg(number, 2, 10, QLatin1Char('0'));
}

QString populationFolderPath(const QString& parent, int number) {
    return QDir(parent).filePath(populationFolderName(number));
}

QStringList scanPopulations(const QString& parent) {
    QStringList found;
    for (int n = 1; n <= maxPopulations; ++n) {
        const QString path = populationFolderPath(parent, n);
        // With Pop_01 and Pop_03 present, only Pop_01 is returned.
        if (!QFileInfo::exists(path)) break;
        found << path;
    }
    return found;
}

QString createPopulation(const QString& appFolder, const QString& parent) {
    // Returns before any template is copied. A parent that is not a folder skips this test and
    // reaches the constructor, which throws.
    if (QFileInfo(parent).isDir() && firstFreePopulationNumber(parent) == 0) return {};
    NewPopulation population(appFolder, parent);
    return population.finish();
}

}  // namespace workspace

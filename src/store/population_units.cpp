#include "store/population_units.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <optional>

#include "store/population_db.h"

namespace store {

QString unitFile(const QString& populationFolder, const QString& trimmedNumber) {
    if (!sampleNumberProblem(trimmedNumber).isEmpty()) return {};
    return fileIn(populationFolder, trimmedNumber + QStringLiteral(".mdb"));
}

namespace {

// The names in the folder by their case-folded form, the first in the listing's order where
// several differ in letter case only (as fileIn() finds them).
QHash<QString, QString> folderEntries(const QString& folder) {
    QHash<QString, QString> entries;
    for (const QString& entry :
         QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
        if (const QString folded = entry.toCaseFolded(); !entries.contains(folded))
            entries.insert(folded, entry);
    return entries;
}

}  // namespace

std::vector<PopulationUnit> populationUnits(const QString& populationFolder,
                                            const QStringList& numbers) {
    std::optional<QHash<QString, QString>> entries;  // listed on the first unit not found
    std::vector<PopulationUnit> units;
    units.reserve(size_t(numbers.size()));
    QHash<QString, int> seen;  // trimmed number, case folded → first header
    for (int i = 0; i < numbers.size(); ++i) {
        PopulationUnit u;
        u.header = i;
        u.number = numbers[i];
        u.trimmed = u.number.trimmed();
        const QString refusal = sampleNumberProblem(u.trimmed);
        if (!refusal.isEmpty()) {
            u.problem = u.trimmed.isEmpty() ? UnitProblem::Empty : UnitProblem::Unsafe;
            u.problemText = refusal;
            units.push_back(std::move(u));
            continue;
        }
        // The usual name is looked at once; another letter case only when it is not there,
        // in one listing of the folder for all the units (a population copied from an older
        // system often has every file in capitals).
        const QFileInfo usual(unitDatabasePath(populationFolder, u.trimmed));
        if (usual.exists()) {
            u.file = usual.filePath();
            u.exists = usual.isFile();
        } else {
            if (!entries) entries = folderEntries(populationFolder);
            const QString name = u.trimmed + QStringLiteral(".mdb");
            const auto found = entries->constFind(name.toCaseFolded());
            u.file = found == entries->constEnd() ? usual.filePath()
                                                  : QDir(populationFolder).filePath(*found);
            u.exists = QFileInfo(u.file).isFile();
        }
        const QString folded = u.trimmed.toCaseFolded();
        if (const auto it = seen.constFind(folded); it != seen.constEnd()) {
            u.problem = UnitProblem::Duplicate;
            u.firstHeader = *it;
            u.problemText = QStringLiteral(
                                "A unidade amostral %1 aparece mais de uma vez em "
                                "Cab_Amostra (cabeçalhos %2 e %3).")
                                .arg(u.trimmed)
                                .arg(*it + 1)
                                .arg(i + 1);
        } else {
            seen.insert(folded, i);
            if (!u.exists) {
                u.problem = UnitProblem::Missing;
                u.problemText =
                    QStringLiteral("O banco de dados da unidade amostral %1 não existe: %2.")
                        .arg(u.trimmed, u.file);
            }
        }
        units.push_back(std::move(u));
    }
    return units;
}

std::vector<PopulationUnit> populationUnits(const QString& populationFolder) {
    Database db(fileIn(populationFolder, QStringLiteral("arboreal.mdb")));
    QStringList numbers;
    scanTable(db, QStringLiteral("Cab_Amostra"), {QStringLiteral("Número")},
              [&](qint64, const std::vector<QVariant>& v) { numbers << v[0].toString(); });
    return populationUnits(populationFolder, numbers);
}

QStringList trimmedNumbers(const std::vector<PopulationUnit>& units) {
    QStringList numbers;
    numbers.reserve(qsizetype(units.size()));
    for (const PopulationUnit& u : units) numbers << u.trimmed;
    return numbers;
}

}  // namespace store

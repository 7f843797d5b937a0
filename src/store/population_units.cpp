#include "store/population_units.h"

#include <QFileInfo>
#include <QHash>

#include "store/population_db.h"

namespace store {

QString unitFile(const QString& populationFolder, const QString& trimmedNumber) {
    if (!sampleNumberProblem(trimmedNumber).isEmpty()) return {};
    return fileIn(populationFolder, trimmedNumber + QStringLiteral(".mdb"));
}

QString unitFile(FolderNames& files, const QString& trimmedNumber) {
    if (!sampleNumberProblem(trimmedNumber).isEmpty()) return {};
    return files.find(trimmedNumber + QStringLiteral(".mdb")).filePath();
}

std::vector<PopulationUnit> populationUnits(const QString& populationFolder,
                                            const QStringList& numbers) {
    FolderNames files(populationFolder);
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
        const QFileInfo file = files.find(u.trimmed + QStringLiteral(".mdb"));
        u.file = file.filePath();
        u.exists = file.isFile();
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

QStringList headerNumbers(const QString& populationFolder) {
    Database db(fileIn(populationFolder, QStringLiteral("arboreal.mdb")));
    QStringList numbers;
    scanTable(db, QStringLiteral("Cab_Amostra"), {QStringLiteral("Número")},
              [&](qint64, const std::vector<QVariant>& v) { numbers << v[0].toString(); });
    return numbers;
}

std::vector<PopulationUnit> populationUnits(const QString& populationFolder) {
    return populationUnits(populationFolder, headerNumbers(populationFolder));
}

QStringList trimmedNumbers(const std::vector<PopulationUnit>& units) {
    QStringList numbers;
    numbers.reserve(qsizetype(units.size()));
    for (const PopulationUnit& u : units) numbers << u.trimmed;
    return numbers;
}

}  // namespace store

#include "store/population_units.h"

#include <QFileInfo>
#include <QHash>

#include "store/population_db.h"
#include "store/schema_names.h"

namespace store {

std::vector<PopulationUnit> populationUnits(const Population& population,
                                            const QStringList& numbers) {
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
        const QFileInfo file = population.unitInfo(u.trimmed);
        u.file = file.filePath();
        u.exists = file.isFile();
        const QString folded = u.trimmed.toCaseFolded();
        if (const auto it = seen.constFind(folded); it != seen.constEnd()) {
            u.problem = UnitProblem::Duplicate;
            u.firstHeader = *it;
            u.problemText = QStringLiteral(
                                "A unidade amostral %1 aparece mais de uma vez em "
                                "%4 (cabeçalhos %2 e %3).")
                                .arg(u.trimmed)
                                .arg(*it + 1)
                                .arg(i + 1)
                                .arg(names::headerTable);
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

QStringList headerNumbers(const Population& population) {
    Database db(population.arboreal());
    QStringList numbers;
    scanTable(db, names::headerTable, {names::unitNumberField},
              [&](qint64, const std::vector<QVariant>& v) { numbers << v[0].toString(); });
    return numbers;
}

std::vector<PopulationUnit> populationUnits(const Population& population) {
    return populationUnits(population, headerNumbers(population));
}

QString unitRefusal(const PopulationUnit& u, const QString& operation) {
    switch (u.problem) {
        case UnitProblem::Empty:
        case UnitProblem::Unsafe:
            return QStringLiteral("O cabeçalho %1 de %2 não pode ser %3: %4")
                .arg(QString::number(u.header + 1), names::headerTable, operation, u.problemText);
        case UnitProblem::Duplicate:
            return QStringLiteral(
                       "A unidade amostral %1 aparece mais de uma vez em %2 (cabeçalhos %3 e "
                       "%4): suas árvores seriam acumuladas duas vezes.")
                .arg(u.trimmed, names::headerTable, QString::number(u.firstHeader + 1),
                     QString::number(u.header + 1));
        case UnitProblem::Missing:
            return u.problemText;
        case UnitProblem::None:
            break;
    }
    return {};
}

QStringList trimmedNumbers(const std::vector<PopulationUnit>& units) {
    QStringList numbers;
    numbers.reserve(qsizetype(units.size()));
    for (const PopulationUnit& u : units) numbers << u.trimmed;
    return numbers;
}

}  // namespace store

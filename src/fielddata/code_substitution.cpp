#include "fielddata/code_substitution.h"

#include <vector>

#include "store/population_db.h"
#include "store/population_units.h"

namespace fielddata {

namespace {

// Replaces the code in one unit's trees, all in one transaction; returns how many changed.
int substituteInUnit(const QString& path, const QString& from, const QString& to) {
    const QString table = QStringLiteral("0");
    const QString field = QStringLiteral("Código");
    store::Database db(path);
    std::vector<qint64> matching;
    // The rowids are collected first and written after the scan, so the table is not changed while
    // it is being read. Null is tested apart because toString() would make it an empty text, which
    // would match an empty `from`.
    store::scanTable(db, table, {field}, [&](qint64 rowid, const std::vector<QVariant>& v) {
        if (!v[0].isNull() && v[0].toString() == from) matching.push_back(rowid);
    });
    // A unit without the code is left before a transaction is even opened.
    if (matching.empty()) return 0;
    store::Transaction transaction(db);
    store::RowWriter writer(db, table, {field});
    const std::vector<QVariant> values{QVariant(to)};
    for (const qint64 rowid : matching) writer.write(rowid, values);
    transaction.commit();
    return int(matching.size());
}

}  // namespace

CodeSubstitution substituteCode(const store::Population& population, const QString& from,
                                const QString& to,
                                const std::function<void(const QString& number)>& onUnit) {
    CodeSubstitution result;
    const std::vector<store::PopulationUnit> units = store::populationUnits(population);
    result.numbers = store::trimmedNumbers(units);
    for (const store::PopulationUnit& unit : units) {
        if (onUnit) onUnit(unit.trimmed);
        // A number that cannot name a file would reach outside the population folder.
        if (!unit.exists) {
            result.withoutFile << unit.trimmed;
            continue;
        }
        try {
            result.replaced += substituteInUnit(unit.file, from, to);
        } catch (const store::Error& e) {
            throw store::Error(
                QStringLiteral("A substituição do código parou na unidade amostral %1: %2 "
                               "%3 de %4 unidades percorridas (%5 árvores alteradas); as demais "
                               "ficaram como estavam.")
                    .arg(unit.trimmed, e.message())
                    .arg(unit.header)
                    .arg(units.size())
                    .arg(result.replaced));
        }
        result.lastPath = unit.file;
    }
    return result;
}

QString missingUnitsMessage(const CodeSubstitution& result) {
    if (result.withoutFile.isEmpty()) return {};
    QStringList shown;
    for (const QString& n : result.withoutFile)
        shown << (n.isEmpty() ? QStringLiteral("(sem número)") : n);
    const QString intro = result.withoutFile.size() == 1
                              ? QStringLiteral(
                                    "A unidade amostral abaixo não tem arquivo de "
                                    "dados e não foi alterada:\n")
                              : QStringLiteral(
                                    "As unidades amostrais abaixo não têm arquivo de "
                                    "dados e não foram alteradas:\n");
    return intro + shown.join(QStringLiteral(", "));
}

}  // namespace fielddata

#include "fielddata/code_substitution.h"

#include <QFileInfo>
#include <vector>

#include "store/population_db.h"

namespace fielddata {

namespace {

QStringList headerNumbers(const QString& populationFolder) {
    store::Database db(store::fileIn(populationFolder, QStringLiteral("arboreal.mdb")));
    QStringList numbers;
    store::scanTable(
        db, QStringLiteral("Cab_Amostra"), {QStringLiteral("Número")},
        [&](qint64, const std::vector<QVariant>& v) { numbers << v[0].toString().trimmed(); });
    return numbers;
}

// Replaces the code in one unit's trees, all in one transaction; returns how many changed.
int substituteInUnit(const QString& path, const QString& from, const QString& to) {
    const QString table = QStringLiteral("0");
    const QString field = QStringLiteral("Código");
    store::Database db(path);
    std::vector<qint64> matching;
    store::scanTable(db, table, {field}, [&](qint64 rowid, const std::vector<QVariant>& v) {
        if (!v[0].isNull() && v[0].toString() == from) matching.push_back(rowid);
    });
    if (matching.empty()) return 0;
    store::Transaction transaction(db);
    store::RowWriter writer(db, table, {field});
    const std::vector<QVariant> values{QVariant(to)};
    for (const qint64 rowid : matching) writer.write(rowid, values);
    transaction.commit();
    return int(matching.size());
}

}  // namespace

CodeSubstitution substituteCode(const QString& populationFolder, const QString& from,
                                const QString& to,
                                const std::function<void(const QString& number)>& onUnit) {
    CodeSubstitution result;
    result.numbers = headerNumbers(populationFolder);
    for (const QString& number : std::as_const(result.numbers)) {
        if (onUnit) onUnit(number);
        // A number that cannot name a file would reach outside the population folder.
        const QString path = store::sampleNumberProblem(number).isEmpty()
                                 ? store::unitDatabasePath(populationFolder, number)
                                 : QString();
        if (path.isEmpty() || !QFileInfo(path).isFile()) {
            result.withoutFile << number;
            continue;
        }
        result.replaced += substituteInUnit(path, from, to);
        result.lastPath = path;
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

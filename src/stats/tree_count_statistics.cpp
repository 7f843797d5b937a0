#include "stats/tree_count_statistics.h"

#include <QHash>
#include <functional>
#include <map>
#include <utility>

#include "measures/accumulation.h"
#include "store/population_db.h"
#include "store/table_reader.h"

namespace stats {

namespace {

// Every record of calc.mdb "0" of a listed unit, placeholders left out, as `add(code, unit, us,
// trees)`: the code and the unit's position read from its key, the trees summed over its
// frequency fields.
void scanCounts(const QString& populationFolder, const QStringList& numbers,
                const std::function<void(QStringView, int, int, double)>& add) {
    QHash<QString, int> positions;
    for (int i = 0; i < numbers.size(); ++i) positions.insert(numbers[i], i);
    QStringList fields{QStringLiteral("sp_amo_fisio")};
    for (int cell = 0; cell < measures::cellCount; ++cell)
        fields << measures::accumulatorField(measures::Measure::Frequency, cell);
    store::TableReader reader(QStringLiteral("0"), fields);
    reader.read(store::fileIn(populationFolder, QStringLiteral("calc.mdb")),
                [&](long long, const store::FieldValue* v) {
                    const QString key = store::variantOf(v[0]).toString();
                    if (measures::goesWithPlaceholders(key)) return;
                    const qsizetype usAt = key.lastIndexOf(u'_');
                    if (usAt <= 0) return;
                    const QString codeAndNumber = key.left(usAt);
                    for (qsizetype at = codeAndNumber.indexOf(u'_'); at >= 0;
                         at = codeAndNumber.indexOf(u'_', at + 1)) {
                        const auto it = positions.find(codeAndNumber.mid(at + 1));
                        if (it == positions.end()) continue;
                        double trees = 0;
                        for (size_t i = 1; i < size_t(fields.size()); ++i)
                            trees += store::doubleOf(v[i]);
                        add(QStringView(codeAndNumber).left(at), *it, key.mid(usAt + 1).toInt(),
                            trees);
                        return;
                    }
                });
}

using SubUnitSums = std::map<std::pair<int, int>, double>;

std::vector<SubUnitCount> countsOf(const SubUnitSums& subUnits) {
    std::vector<SubUnitCount> counts;
    for (const auto& [at, trees] : subUnits) counts.push_back({at.first, at.second, trees});
    return counts;
}

}  // namespace

std::vector<SubUnitCount> storedSubUnitCounts(const QString& populationFolder,
                                              const QStringList& numbers) {
    // Summed per secondary unit as the records stream by (a record per species and secondary
    // unit would take memory in proportion to the population). The counts are whole numbers of
    // trees, whose sums do not depend on the order they are added in.
    SubUnitSums subUnits;
    scanCounts(populationFolder, numbers, [&](QStringView, int unit, int us, double trees) {
        subUnits[{unit, us}] += trees;
    });
    return countsOf(subUnits);
}

std::map<QString, std::vector<SubUnitCount>> storedSpeciesSubUnitCounts(
    const QString& populationFolder, const QStringList& numbers) {
    return storedTreeCounts(populationFolder, numbers).species;
}

StoredTreeCounts storedTreeCounts(const QString& populationFolder, const QStringList& numbers) {
    SubUnitSums subUnits;
    StoredTreeCounts counts;
    scanCounts(populationFolder, numbers, [&](QStringView code, int unit, int us, double trees) {
        subUnits[{unit, us}] += trees;
        counts.species[code.toString()].push_back({unit, us, trees});
    });
    counts.population = countsOf(subUnits);
    return counts;
}

MeasureStatistics treeCountStatistics(const std::vector<SubUnitCount>& counts,
                                      const RunConstants& constants) {
    std::map<std::pair<int, int>, double> subUnits;
    std::map<int, double> units;
    for (const SubUnitCount& c : counts) {
        subUnits[{c.unit, c.us}] += c.trees;
        units[c.unit] += c.trees;
    }
    StatisticsRecord record;
    MeasureStatistics& s = record.vol;
    for (const auto& [key, trees] : subUnits) {
        s.T += trees;
        s.T_2 += trees * trees;
    }
    for (const auto& [unit, trees] : units) s.TT_2 += trees * trees;
    record.g = s;
    computeStatistics(record, constants);
    return record.vol;
}

}  // namespace stats

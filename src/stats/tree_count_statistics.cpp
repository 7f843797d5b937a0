#include "stats/tree_count_statistics.h"

#include <QByteArrayView>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "measures/accumulation.h"
#include "store/population_db.h"
#include "store/table_reader.h"

namespace stats {

namespace {

// The position of every sample number by its UTF-8 bytes, looked up with the bytes of a key's
// part as they come from the engine (no text formed per record); a number listed twice takes
// its last place, as a QHash filled in order would give.
struct BytesHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using Positions = std::unordered_map<std::string, int, BytesHash, std::equal_to<>>;

// Every record of calc.mdb "0" of a listed unit, placeholders left out, as `add(code, unit, us,
// trees)`: the code (UTF-8) and the unit's position read from its key, the trees summed over
// its frequency fields. The key is read on its bytes: "_" and the placeholders' blank are single
// bytes in UTF-8 and never part of another character.
void scanCounts(const store::Population& population, const QStringList& numbers,
                const std::function<void(std::string_view, int, int, double)>& add) {
    Positions positions;
    for (int i = 0; i < numbers.size(); ++i)
        positions.insert_or_assign(numbers[i].toStdString(), i);
    QStringList fields{QStringLiteral("sp_amo_fisio")};
    for (int cell = 0; cell < measures::cellCount; ++cell)
        fields << measures::accumulatorField(measures::Measure::Frequency, cell);
    store::TableReader reader(QStringLiteral("0"), fields);
    std::string other;  // a key the engine holds as a number, as its text
    reader.read(population.file(QStringLiteral("calc.mdb")),
                [&](long long, const store::FieldValue* v) {
                    std::string_view key = v[0].text;
                    if (v[0].kind != store::FieldValue::Kind::Text) {
                        other = store::variantOf(v[0]).toString().toStdString();
                        key = other;
                    }
                    if (!key.empty() && key.back() == ' ') return;  // goesWithPlaceholders
                    const size_t usAt = key.rfind('_');
                    if (usAt == std::string_view::npos || usAt == 0) return;
                    const std::string_view codeAndNumber = key.substr(0, usAt);
                    for (size_t at = codeAndNumber.find('_'); at != std::string_view::npos;
                         at = codeAndNumber.find('_', at + 1)) {
                        const auto it = positions.find(codeAndNumber.substr(at + 1));
                        if (it == positions.end()) continue;
                        double trees = 0;
                        for (size_t i = 1; i < size_t(fields.size()); ++i)
                            trees += store::doubleOf(v[i]);
                        const std::string_view us = key.substr(usAt + 1);
                        add(codeAndNumber.substr(0, at), it->second,
                            QByteArrayView(us.data(), qsizetype(us.size())).toInt(), trees);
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

std::vector<SubUnitCount> storedSubUnitCounts(const store::Population& population,
                                              const QStringList& numbers) {
    // Summed per secondary unit as the records stream by (a record per species and secondary
    // unit would take memory in proportion to the population). The counts are whole numbers of
    // trees, whose sums do not depend on the order they are added in.
    SubUnitSums subUnits;
    scanCounts(population, numbers, [&](std::string_view, int unit, int us, double trees) {
        subUnits[{unit, us}] += trees;
    });
    return countsOf(subUnits);
}

std::map<QString, std::vector<SubUnitCount>> storedSpeciesSubUnitCounts(
    const store::Population& population, const QStringList& numbers) {
    return storedTreeCounts(population, numbers).species;
}

StoredTreeCounts storedTreeCounts(const store::Population& population, const QStringList& numbers) {
    SubUnitSums subUnits;
    // By the code's bytes while the records stream by; by the code's text at the end.
    std::map<std::string, std::vector<SubUnitCount>, std::less<>> species;
    scanCounts(population, numbers, [&](std::string_view code, int unit, int us, double trees) {
        subUnits[{unit, us}] += trees;
        auto it = species.find(code);
        if (it == species.end())
            it = species.emplace(std::string(code), std::vector<SubUnitCount>{}).first;
        it->second.push_back({unit, us, trees});
    });
    StoredTreeCounts counts;
    counts.population = countsOf(subUnits);
    // Each species moved over and let go at once: the records are never held twice.
    while (!species.empty()) {
        auto node = species.extract(species.begin());
        std::vector<SubUnitCount>& to = counts.species[QString::fromStdString(node.key())];
        if (to.empty())
            to = std::move(node.mapped());
        else
            to.insert(to.end(), node.mapped().begin(), node.mapped().end());
    }
    return counts;
}

MeasureStatistics treeCountStatistics(const std::vector<SubUnitCount>& counts,
                                      const RunConstants& constants) {
    // Records sharing a unit are added up before squaring: 3 and 4 trees give 49, not 25.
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
    // Both halves of the record carry the same sums into computeStatistics; vol is the one
    // returned.
    record.g = s;
    computeStatistics(record, constants);
    return record.vol;
}

}  // namespace stats

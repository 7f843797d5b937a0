#include "stats/stat_tables.h"

#include <QHash>
#include <QStringBuilder>
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <numeric>
#include <string>
#include <unordered_map>

#include "concurrency/task.h"

namespace stats {

namespace {

std::string bytes(const QString& s) {
    return s.toStdString();
}

// Positions 0 … n − 1 ordered by the byte order of their keys.
std::vector<int> keyOrder(const std::vector<std::string>& keys) {
    std::vector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return keys[a] < keys[b]; });
    return order;
}

// The rank of each text in the byte order of text + `after` (equal texts share a rank).
std::vector<int> ranksOf(const std::vector<std::string>& texts, const std::string& after) {
    std::vector<std::string> keys;
    keys.reserve(texts.size());
    for (const std::string& t : texts) keys.push_back(t + after);
    std::vector<int> rank(texts.size());
    int r = -1;
    const std::vector<int> order = keyOrder(keys);
    for (size_t i = 0; i < order.size(); ++i) {
        if (i == 0 || keys[order[i]] != keys[order[i - 1]]) ++r;
        rank[order[i]] = r;
    }
    return rank;
}

// The orders the keys of the tables are walked in. A key joins its parts with "_"
// (code_number_us, code_number, number_us, number). When no code and no sample number holds a
// "_", the byte order of the joined keys is that of their parts one after the other, each part
// ranked with the "_" that follows it: the walks are then sorts of small whole numbers. Otherwise
// the joined keys themselves are sorted.
class KeyOrders {
public:
    // `usValues`: every secondary unit the keys hold.
    KeyOrders(const std::vector<std::string>& codes, const std::vector<std::string>& numbers,
              const std::vector<int>& usValues)
        : codes_(codes), numbers_(numbers) {
        const auto hasJoiner = [](const std::string& s) { return s.find('_') != s.npos; };
        byParts_ = std::none_of(codes.begin(), codes.end(), hasJoiner) &&
                   std::none_of(numbers.begin(), numbers.end(), hasJoiner);
        if (!byParts_) return;
        codeRank_ = ranksOf(codes, "_");
        numberRank_ = ranksOf(numbers, "_");
        std::vector<std::string> digits;
        for (int us : usValues) digits.push_back(std::to_string(us));
        usRank_ = ranksOf(digits, "");
    }

    // Whether the records of one species and unit follow one another in the keyed walk of
    // calc.mdb "0", and the pairs of species and unit met in it are in the order of their keys.
    bool byParts() const { return byParts_; }

    // code_number_us of each record; `usAt` is the position of the US in `usValues`.
    std::vector<int> ofCalc(const std::vector<int>& species, const std::vector<int>& units,
                            const std::vector<int>& usAt, const std::vector<int>& usValues) const {
        if (!byParts_)
            return joined(species.size(), [&](size_t i) {
                return codes_[species[i]] + '_' + numbers_[units[i]] + '_' +
                       std::to_string(usValues[usAt[i]]);
            });
        // Counting sorts, the last part first: each pass keeps the order of the one before
        // among equal ranks.
        std::vector<int> order(species.size());
        std::iota(order.begin(), order.end(), 0);
        order = byRank(order, usRank_, usAt);
        order = byRank(order, numberRank_, units);
        return byRank(order, codeRank_, species);
    }

    // code_number of each (species, unit) pair.
    std::vector<int> ofSpeciesUnits(const std::vector<int>& species,
                                    const std::vector<int>& units) const {
        return joined(species.size(),
                      [&](size_t i) { return codes_[species[i]] + '_' + numbers_[units[i]]; });
    }

    // number_us of each (unit, US).
    std::vector<int> ofSubUnits(const std::vector<int>& units, const std::vector<int>& usAt,
                                const std::vector<int>& usValues) const {
        if (!byParts_)
            return joined(units.size(), [&](size_t i) {
                return numbers_[units[i]] + '_' + std::to_string(usValues[usAt[i]]);
            });
        std::vector<int> order(units.size());
        std::iota(order.begin(), order.end(), 0);
        order = byRank(order, usRank_, usAt);
        return byRank(order, numberRank_, units);
    }

    // The number of each unit.
    std::vector<int> ofUnits(const std::vector<int>& units) const {
        return joined(units.size(), [&](size_t i) { return numbers_[units[i]]; });
    }

private:
    const std::vector<std::string>& codes_;
    const std::vector<std::string>& numbers_;
    bool byParts_ = false;
    std::vector<int> codeRank_, numberRank_, usRank_;

    template <typename Key>
    static std::vector<int> joined(size_t count, Key&& key) {
        std::vector<std::string> keys(count);
        for (size_t i = 0; i < count; ++i) keys[i] = key(i);
        return keyOrder(keys);
    }

    // `order` ordered by rank[part[i]], equal ranks kept in their order (a counting sort).
    static std::vector<int> byRank(const std::vector<int>& order, const std::vector<int>& rank,
                                   const std::vector<int>& part) {
        std::vector<int> start(rank.size() + 1, 0);
        for (int i : order) ++start[size_t(rank[part[i]]) + 1];
        for (size_t r = 1; r < start.size(); ++r) start[r] += start[r - 1];
        std::vector<int> sorted(order.size());
        for (int i : order) sorted[size_t(start[size_t(rank[part[i]])]++)] = i;
        return sorted;
    }
};

uint64_t pairKey(int a, int b) {
    return uint64_t(uint32_t(a)) << 32 | uint32_t(b);
}

// What the walk of calc.mdb "0" takes of each record, laid out in the walk's order: the later
// phases read the steps one after another and the records themselves no more.
struct Step {
    const QString* name;  // Nome_Vulgar of the record
    int species, unit, us;
    double tv, tg;
};

// Phases A to D on the steps [begin, end) of the walk, which hold every record of their
// species: the records of tables "2" and "0" of those species, in the order they are created.
struct SpeciesTables {
    std::vector<TotalsRecord> speciesUnits;
    std::vector<SpeciesStatistics> species;
};

SpeciesTables speciesTables(const Step* begin, const Step* end, const std::vector<QString>& codes,
                            const QString& prefix, const QStringList& sampleNumbers,
                            const KeyOrders& orders, int speciesCount,
                            const RunConstants& constants) {
    SpeciesTables t;
    // A: totals per species × primary unit (table "2"), created in the walk.
    std::unordered_map<uint64_t, int> speciesUnitIndex;
    std::vector<int> speciesUnitSpecies, speciesUnitUnit;
    uint64_t lastPair = ~uint64_t(0);
    int at = -1;
    for (const Step* r = begin; r != end; ++r) {
        const uint64_t pair = pairKey(r->species, r->unit);
        if (pair != lastPair) {
            lastPair = pair;
            // By parts, a pair once left is never met again.
            bool added = true;
            if (orders.byParts()) {
                at = int(t.speciesUnits.size());
            } else {
                const auto it = speciesUnitIndex.try_emplace(pair, int(t.speciesUnits.size()));
                at = it.first->second;
                added = it.second;
            }
            if (added) {
                t.speciesUnits.push_back(
                    {QString(prefix % codes[r->species] % u'_' % sampleNumbers[r->unit]), *r->name,
                     0, 0});
                speciesUnitSpecies.push_back(r->species);
                speciesUnitUnit.push_back(r->unit);
            }
        }
        t.speciesUnits[at].tVol += r->tv;
        t.speciesUnits[at].tG += r->tg;
    }

    // B: totals and secondary-unit sums of squares per species (table "0").
    std::vector<int> recordOfSpecies(size_t(speciesCount), -1);
    for (const Step* r = begin; r != end; ++r) {
        int& record = recordOfSpecies[r->species];
        if (record < 0) {
            t.species.push_back({prefix + codes[r->species], *r->name, {}});
            record = int(t.species.size()) - 1;
        }
        StatisticsRecord& s = t.species[record].stats;
        s.vol.T += r->tv;
        s.g.T += r->tg;
        s.vol.T_2 += r->tv * r->tv;
        s.g.T_2 += r->tg * r->tg;
    }

    // C: primary-unit sums of squares per species, in the keyed walk of table "2" (by parts,
    // the order the pairs were created in).
    const auto sumSquares = [&](int i) {
        const TotalsRecord& u = t.speciesUnits[i];
        StatisticsRecord& s = t.species[recordOfSpecies[speciesUnitSpecies[i]]].stats;
        s.vol.TT_2 += u.tVol * u.tVol;
        s.g.TT_2 += u.tG * u.tG;
    };
    if (orders.byParts())
        for (int i = 0; i < int(t.speciesUnits.size()); ++i) sumSquares(i);
    else
        for (int i : orders.ofSpeciesUnits(speciesUnitSpecies, speciesUnitUnit)) sumSquares(i);

    // D: statistics per species.
    for (SpeciesStatistics& s : t.species) computeStatistics(s.stats, constants);
    return t;
}

}  // namespace

std::string calcKeyBytes(const QString& code, const QString& sampleNumber, int us) {
    return bytes(code) + '_' + bytes(sampleNumber) + '_' + std::to_string(us);
}

StatTables computeStatTables(const QString& tag, const QStringList& sampleNumbers,
                             const std::vector<std::span<const CalcTotal>>& calcRuns,
                             const RunConstants& constants,
                             const std::function<void(double)>& phaseDone, int threads) {
    const auto done = [&](double percent) {
        if (phaseDone) phaseDone(percent);
    };
    StatTables t;
    const QString prefix = tag + u'_';

    // The species by code and the US by value, and the key parts as bytes, each encoded once.
    // The records of one thread share the text of a code, so most are found by its address.
    QHash<QString, int> speciesIndex;
    std::unordered_map<const QChar*, int> speciesAt;
    std::vector<QString> codes;
    std::unordered_map<int, int> usIndex;
    std::vector<int> usValues;
    // The records of the runs in their order, where they are.
    std::vector<const CalcTotal*> calc;
    size_t records = 0;
    for (const std::span<const CalcTotal> run : calcRuns) records += run.size();
    calc.reserve(records);
    for (const std::span<const CalcTotal> run : calcRuns)
        for (const CalcTotal& r : run) calc.push_back(&r);
    std::vector<int> speciesOf(calc.size()), unitOf(calc.size()), usOf(calc.size());
    for (size_t i = 0; i < calc.size(); ++i) {
        const CalcTotal& r = *calc[i];
        unitOf[i] = r.unit;
        const auto [us, added] = usIndex.try_emplace(r.us, int(usValues.size()));
        if (added) usValues.push_back(r.us);
        usOf[i] = us->second;
        const auto seen = speciesAt.find(r.code.constData());
        if (seen != speciesAt.end() && codes[seen->second] == r.code) {
            speciesOf[i] = seen->second;
            continue;
        }
        auto it = speciesIndex.constFind(r.code);
        if (it == speciesIndex.constEnd()) {
            it = speciesIndex.insert(r.code, int(codes.size()));
            codes.push_back(r.code);
        }
        speciesOf[i] = *it;
        speciesAt[r.code.constData()] = *it;
    }
    std::vector<std::string> codeBytes, numberBytes;
    for (const QString& c : codes) codeBytes.push_back(bytes(c));
    for (const QString& n : sampleNumbers) numberBytes.push_back(bytes(n));
    const KeyOrders orders(codeBytes, numberBytes, usValues);

    // The keyed walk of calc.mdb "0". The records are read in their own order and each step
    // written at its place in the walk: the records lie apart in memory, and reading them in the
    // walk's order would wait for memory at nearly every one.
    std::vector<int> place(calc.size());
    {
        const std::vector<int> order = orders.ofCalc(speciesOf, unitOf, usOf, usValues);
        for (size_t k = 0; k < order.size(); ++k) place[size_t(order[k])] = int(k);
    }
    std::vector<Step> walk(calc.size());
    for (size_t i = 0; i < calc.size(); ++i) {
        const CalcTotal& r = *calc[i];
        walk[size_t(place[i])] = {&r.name, speciesOf[i], unitOf[i], usOf[i], r.tv, r.tg};
    }
    place = speciesOf = unitOf = usOf = {};

    // A to D. By parts, the records of one species follow one another in the walk, and runs
    // of whole species are formed side by side; otherwise in one run.
    std::vector<size_t> bounds{0};
    if (orders.byParts() && threads > 1) {
        const size_t share = walk.size() / size_t(threads) + 1;
        for (size_t i = 1; i < walk.size(); ++i)
            if (walk[i].species != walk[i - 1].species && i - bounds.back() >= share)
                bounds.push_back(i);
    }
    bounds.push_back(walk.size());
    // The first group on this thread, the others on threads of their own.
    std::vector<SpeciesTables> parts(bounds.size() - 1);
    {
        const auto formPart = [&](size_t k) {
            parts[k] = speciesTables(walk.data() + bounds[k], walk.data() + bounds[k + 1], codes,
                                     prefix, sampleNumbers, orders, int(codes.size()), constants);
        };
        std::vector<concurrency::Task> runs;
        for (size_t k = 1; k < parts.size(); ++k) runs.emplace_back([&, k] { formPart(k); });
        formPart(0);
        for (concurrency::Task& run : runs) run.get();
    }
    for (SpeciesTables& part : parts) {
        std::move(part.speciesUnits.begin(), part.speciesUnits.end(),
                  std::back_inserter(t.speciesUnits));
        std::move(part.species.begin(), part.species.end(), std::back_inserter(t.species));
    }
    for (const double percent : {12.5, 25.0, 37.5, 50.0}) done(percent);

    // E: totals per primary unit × secondary unit (table "3"), created in the walk.
    std::vector<int> subUnitAt(size_t(sampleNumbers.size()) * usValues.size(), -1);
    std::vector<int> subUnitUnit, subUnitUs;
    for (const Step& r : walk) {
        int& record = subUnitAt[size_t(r.unit) * usValues.size() + size_t(r.us)];
        if (record < 0) {
            record = int(t.subUnits.size());
            t.subUnits.push_back(
                {QString(prefix % sampleNumbers[r.unit] % u'_' % QString::number(usValues[r.us])),
                 *r.name, 0, 0});
            subUnitUnit.push_back(r.unit);
            subUnitUs.push_back(r.us);
        }
        t.subUnits[record].tVol += r.tv;
        t.subUnits[record].tG += r.tg;
    }
    done(62.5);

    // F: population totals and secondary-unit sums of squares, in the keyed walk of "3".
    t.populationKey = tag;
    const std::vector<int> subUnitOrder = orders.ofSubUnits(subUnitUnit, subUnitUs, usValues);
    for (int i : subUnitOrder) {
        const TotalsRecord& u = t.subUnits[i];
        t.population.vol.T += u.tVol;
        t.population.g.T += u.tG;
        t.population.vol.T_2 += u.tVol * u.tVol;
        t.population.g.T_2 += u.tG * u.tG;
    }
    done(75);

    // G: totals per primary unit (table "4"), in the same walk.
    std::vector<int> recordOfUnit(sampleNumbers.size(), -1);
    std::vector<int> unitOfRecord;
    for (int i : subUnitOrder) {
        const TotalsRecord& u = t.subUnits[i];
        const int unit = subUnitUnit[i];
        int& record = recordOfUnit[unit];
        if (record < 0) {
            t.units.push_back({prefix + sampleNumbers[unit], 0, 0});
            unitOfRecord.push_back(unit);
            record = int(t.units.size()) - 1;
        }
        t.units[record].stVol += u.tVol;
        t.units[record].stG += u.tG;
    }
    done(87.5);

    // H: primary-unit sums of squares, in the keyed walk of "4", and the population statistics.
    for (int i : orders.ofUnits(unitOfRecord)) {
        t.population.vol.TT_2 += t.units[i].stVol * t.units[i].stVol;
        t.population.g.TT_2 += t.units[i].stG * t.units[i].stG;
    }
    computeStatistics(t.population, constants);
    done(100);
    return t;
}

}  // namespace stats

#include "stats/stat_tables.h"

#include <QHash>
#include <algorithm>
#include <numeric>
#include <string>

namespace stats {

namespace {

// Positions 0 … n − 1 ordered by the byte order of their keys.
std::vector<int> keyOrder(const std::vector<std::string>& keys) {
    std::vector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return keys[a] < keys[b]; });
    return order;
}

std::string bytes(const QString& s) {
    return s.toStdString();
}

// A record found by its key parts, or created at the end of `records` (table order).
template <typename Key, typename Make>
int findOrAdd(QHash<Key, int>& index, const Key& key, Make&& make) {
    auto it = index.constFind(key);
    if (it != index.constEnd()) return *it;
    const int position = make();
    index.insert(key, position);
    return position;
}

}  // namespace

std::string calcKeyBytes(const QString& code, const QString& sampleNumber, int us) {
    return bytes(code) + '_' + bytes(sampleNumber) + '_' + std::to_string(us);
}

StatTables computeStatTables(const QString& tag, const QStringList& sampleNumbers,
                             const std::vector<CalcTotal>& calc, const RunConstants& constants,
                             const std::function<void(double)>& phaseDone) {
    const auto done = [&](double percent) {
        if (phaseDone) phaseDone(percent);
    };
    StatTables t;
    const QString prefix = tag + u'_';

    // The species by code, and the key parts as bytes, each encoded once.
    QHash<QString, int> speciesIndex;
    std::vector<QString> codes;
    std::vector<int> speciesOf(calc.size());
    for (size_t i = 0; i < calc.size(); ++i)
        speciesOf[i] = findOrAdd(speciesIndex, calc[i].code, [&] {
            codes.push_back(calc[i].code);
            return int(codes.size()) - 1;
        });
    std::vector<std::string> codeBytes, numberBytes;
    for (const QString& c : codes) codeBytes.push_back(bytes(c));
    for (const QString& n : sampleNumbers) numberBytes.push_back(bytes(n));

    // The keyed walk of calc.mdb "0".
    std::vector<int> calcOrder;
    {
        std::vector<std::string> keys(calc.size());
        for (size_t i = 0; i < calc.size(); ++i)
            keys[i] = codeBytes[speciesOf[i]] + '_' + numberBytes[calc[i].unit] + '_' +
                      std::to_string(calc[i].us);
        calcOrder = keyOrder(keys);
    }

    // A: totals per species × primary unit (table "2").
    QHash<QPair<int, int>, int> speciesUnitIndex;
    std::vector<int> speciesUnitSpecies;
    std::vector<std::string> speciesUnitKeys;
    for (int i : calcOrder) {
        const CalcTotal& r = calc[i];
        const int sp = speciesOf[i];
        const int at = findOrAdd(speciesUnitIndex, qMakePair(sp, r.unit), [&] {
            t.speciesUnits.push_back(
                {prefix + r.code + u'_' + sampleNumbers[r.unit], r.name, 0, 0});
            speciesUnitSpecies.push_back(sp);
            speciesUnitKeys.push_back(codeBytes[sp] + '_' + numberBytes[r.unit]);
            return int(t.speciesUnits.size()) - 1;
        });
        t.speciesUnits[at].tVol += double(r.tv);
        t.speciesUnits[at].tG += double(r.tg);
    }
    done(12.5);

    // B: totals and secondary-unit sums of squares per species (table "0").
    std::vector<int> recordOfSpecies(codes.size(), -1);
    for (int i : calcOrder) {
        const CalcTotal& r = calc[i];
        int& at = recordOfSpecies[speciesOf[i]];
        if (at < 0) {
            t.species.push_back({prefix + r.code, r.name, {}});
            at = int(t.species.size()) - 1;
        }
        StatisticsRecord& s = t.species[at].stats;
        const double tv = r.tv, tg = r.tg;
        s.vol.T += tv;
        s.g.T += tg;
        s.vol.T_2 += tv * tv;
        s.g.T_2 += tg * tg;
    }
    done(25);

    // C: primary-unit sums of squares per species, in the keyed walk of table "2".
    for (int i : keyOrder(speciesUnitKeys)) {
        const TotalsRecord& u = t.speciesUnits[i];
        StatisticsRecord& s = t.species[recordOfSpecies[speciesUnitSpecies[i]]].stats;
        s.vol.TT_2 += u.tVol * u.tVol;
        s.g.TT_2 += u.tG * u.tG;
    }
    done(37.5);

    // D: statistics per species.
    for (SpeciesStatistics& s : t.species) computeStatistics(s.stats, constants);
    done(50);

    // E: totals per primary unit × secondary unit (table "3").
    QHash<QPair<int, int>, int> subUnitIndex;
    std::vector<int> subUnitUnit;
    std::vector<std::string> subUnitKeys;
    for (int i : calcOrder) {
        const CalcTotal& r = calc[i];
        const int at = findOrAdd(subUnitIndex, qMakePair(r.unit, r.us), [&] {
            t.subUnits.push_back(
                {prefix + sampleNumbers[r.unit] + u'_' + QString::number(r.us), r.name, 0, 0});
            subUnitUnit.push_back(r.unit);
            subUnitKeys.push_back(numberBytes[r.unit] + '_' + std::to_string(r.us));
            return int(t.subUnits.size()) - 1;
        });
        t.subUnits[at].tVol += double(r.tv);
        t.subUnits[at].tG += double(r.tg);
    }
    done(62.5);

    // F: population totals and secondary-unit sums of squares, in the keyed walk of "3".
    t.populationKey = tag;
    const std::vector<int> subUnitOrder = keyOrder(subUnitKeys);
    for (int i : subUnitOrder) {
        const TotalsRecord& u = t.subUnits[i];
        t.population.vol.T += u.tVol;
        t.population.g.T += u.tG;
        t.population.vol.T_2 += u.tVol * u.tVol;
        t.population.g.T_2 += u.tG * u.tG;
    }
    done(75);

    // G: totals per primary unit (table "4"), in the same walk.
    QHash<int, int> unitIndex;
    std::vector<std::string> unitKeys;
    for (int i : subUnitOrder) {
        const TotalsRecord& u = t.subUnits[i];
        const int unit = subUnitUnit[i];
        const int at = findOrAdd(unitIndex, unit, [&] {
            t.units.push_back({prefix + sampleNumbers[unit], 0, 0});
            unitKeys.push_back(numberBytes[unit]);
            return int(t.units.size()) - 1;
        });
        t.units[at].stVol += u.tVol;
        t.units[at].stG += u.tG;
    }
    done(87.5);

    // H: primary-unit sums of squares, in the keyed walk of "4", and the population statistics.
    for (int i : keyOrder(unitKeys)) {
        t.population.vol.TT_2 += t.units[i].stVol * t.units[i].stVol;
        t.population.g.TT_2 += t.units[i].stG * t.units[i].stG;
    }
    computeStatistics(t.population, constants);
    done(100);
    return t;
}

}  // namespace stats

#include "stats/statistics_writing.h"

#include <cstddef>
#include <iterator>
#include <vector>

#include "concurrency/task.h"
#include "stats/result_tables.h"

namespace stats {

namespace {

using concurrency::Task;

void setStatistics(store::ResultTableWriter& w, int first, const StatisticsRecord& r) {
    const auto vol = statisticsValues(r.vol);
    const auto g = statisticsValues(r.g);
    for (int i = 0; i < statisticsFieldCount; ++i) w.setNumber(first + i, vol[i]);
    for (int i = 0; i < statisticsFieldCount; ++i)
        w.setNumber(first + statisticsFieldCount + i, g[i]);
}

// stat.mdb "2" or "3": key, name, T_Vol, T_G.
void writeTotals(store::ResultTableWriter& w, std::vector<TotalsRecord>::const_iterator from,
                 std::vector<TotalsRecord>::const_iterator to) {
    for (; from != to; ++from) {
        const TotalsRecord& r = *from;
        w.setText(0, r.key);
        w.setText(1, r.name);
        w.setNumber(2, r.tVol);
        w.setNumber(3, r.tG);
        w.add();
    }
}

}  // namespace

void writeStatistics(store::ResultFiles& files, const StatTables& t, const RunConstants& constants,
                     int speciesUnitParts, int ownPart) {
    std::vector<Task> speciesUnits;
    for (int k = 0; k < speciesUnitParts; ++k)
        speciesUnits.emplace_back([&, k] {
            const auto from = t.speciesUnits.begin() + ptrdiff_t(t.speciesUnits.size() * size_t(k) /
                                                                 size_t(speciesUnitParts));
            const auto to =
                t.speciesUnits.begin() +
                ptrdiff_t(t.speciesUnits.size() * size_t(k + 1) / size_t(speciesUnitParts));
            files.createPart(store::ResultFile::Stat, k + 1);
            {
                store::ResultTableWriter part(files, store::ResultFile::Stat, "2", totalsFields(),
                                              k + 1);
                writeTotals(part, from, to);
            }
            files.closePart(store::ResultFile::Stat, k + 1);
            files.appendClosedParts(store::ResultFile::Stat);
        });
    if (ownPart > 0) files.createPart(store::ResultFile::Stat, ownPart);
    {
        StatisticsWriters w(files, ownPart);
        if (speciesUnitParts == 0)
            writeTotals(w.speciesUnits, t.speciesUnits.begin(), t.speciesUnits.end());
        for (const SpeciesStatistics& r : t.species) {
            w.species.setText(0, r.key);
            w.species.setText(1, r.name);
            setStatistics(w.species, 2, r.stats);
            w.species.add();
        }
        writeTotals(w.subUnits, t.subUnits.begin(), t.subUnits.end());
        w.population.setText(0, t.populationKey);
        setStatistics(w.population, 1, t.population);
        w.population.setNumber(1 + 2 * statisticsFieldCount, double(constants.tDegrees));
        w.population.setNumber(2 + 2 * statisticsFieldCount, constants.t);
        w.population.setNumber(3 + 2 * statisticsFieldCount, constants.populationUnits);
        w.population.setNumber(4 + 2 * statisticsFieldCount, constants.samplingFraction);
        w.population.setNumber(5 + 2 * statisticsFieldCount, constants.finitePopulation ? 1 : 0);
        w.population.add();
        for (const UnitTotalsRecord& r : t.units) {
            w.units.setText(0, r.key);
            w.units.setNumber(1, r.stVol);
            w.units.setNumber(2, r.stG);
            w.units.add();
        }
    }
    files.closePart(store::ResultFile::Stat, ownPart);
    files.appendClosedParts(store::ResultFile::Stat);
    for (Task& f : speciesUnits) f.get();
}

void writeStructure(store::ResultFiles& files, const ForestStructure& s) {
    StructureWriters w(files);
    for (const PhytosociologyRecord& r : s.species) {
        w.species.setText(0, r.code);
        w.species.setText(1, r.commonName);
        if (r.registered)
            w.species.setText(2, r.scientificName);
        else
            w.species.setNull(2);
        const double values[] = {double(r.n), r.da,  r.dr,  r.fa,      r.fr,     r.doa,
                                 r.dor,       r.ivc, r.ivi, r.faUnits, r.frUnits};
        w.species.setNumbers(3, values, int(std::size(values)));
        w.species.add();
    }
    const double diversity[] = {double(s.diversity.s), double(s.diversity.n), s.diversity.h,
                                s.diversity.c,         s.diversity.j,         s.diversity.qm};
    w.diversity.setNumbers(0, diversity, int(std::size(diversity)));
    w.diversity.add();
    for (const DistributionRecord& r : s.distribution) {
        w.distribution.setText(0, r.code);
        const double values[] = {double(r.dapClass), r.lower, r.upper, r.nHa, r.gHa, r.vHa};
        w.distribution.setNumbers(1, values, int(std::size(values)));
        w.distribution.add();
    }
    for (const SufficiencyRecord& r : s.sufficiency) {
        w.sufficiency.setText(0, r.variable);
        const double values[] = {r.cv, r.requiredError, double(r.measured), double(r.needed),
                                 r.sufficient ? 1.0 : 0.0};
        w.sufficiency.setNumbers(1, values, int(std::size(values)));
        w.sufficiency.add();
    }
}

}  // namespace stats

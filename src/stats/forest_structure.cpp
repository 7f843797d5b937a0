#include "stats/forest_structure.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>

#include "fielddata/number_parse.h"
#include "stats/student_t.h"

namespace stats {

namespace {

using measures::dapClassCount;

// Returns 0 for an empty whole, so that a population without basal area shows zeros and not NaN.
double share(double part, double whole) {
    return whole > 0 ? part / whole * 100 : 0;
}

void addClasses(measures::ClassTally& into, const measures::ClassTally& from) {
    for (int k = 0; k < dapClassCount; ++k) {
        into.count[k] += from.count[k];
        into.basalArea[k] += from.basalArea[k];
        into.volume[k] += from.volume[k];
    }
}

SpeciesTally& speciesOf(StructureTally& tally, QStringView code, QStringView name) {
    // Looked up without a copy of the code: nearly every record is of a species met before.
    const QString looked =
        QString::fromRawData(reinterpret_cast<const QChar*>(code.utf16()), code.size());
    auto it = tally.index.constFind(looked);
    if (it == tally.index.constEnd()) {
        it = tally.index.insert(code.toString(), int(tally.species.size()));
        tally.species.push_back({code.toString(), name.toString(), 0, {}});
    }
    return tally.species[*it];
}

qint64 sumOf(const std::array<qint64, dapClassCount>& v) {
    return std::accumulate(v.begin(), v.end(), qint64(0));
}

double sumOf(const std::array<double, dapClassCount>& v) {
    return std::accumulate(v.begin(), v.end(), 0.0);
}

DiversityRecord diversityOf(const std::vector<PhytosociologyRecord>& species) {
    DiversityRecord d;
    d.s = qint64(species.size());
    for (const PhytosociologyRecord& r : species) d.n += r.n;
    if (d.n == 0) return d;
    double pairs = 0;
    for (const PhytosociologyRecord& r : species) {
        const double p = double(r.n) / double(d.n);
        if (p > 0) d.h -= p * std::log(p);
        pairs += double(r.n) * double(r.n - 1);
    }
    if (d.n > 1) d.c = 1 - pairs / (double(d.n) * double(d.n - 1));
    d.j = d.s > 1 ? d.h / std::log(double(d.s)) : 0;
    d.qm = double(d.s) / double(d.n);
    return d;
}

SufficiencyRecord sufficiencyOf(const QString& variable, const std::vector<double>& perHectare,
                                double requiredError, double finiteUnits) {
    SufficiencyRecord r;
    r.variable = variable;
    r.cv = coefficientOfVariation(perHectare);
    r.requiredError = requiredError;
    r.measured = qint64(perHectare.size());
    r.needed = requiredUnits(r.cv, requiredError, finiteUnits);
    r.sufficient = r.measured >= r.needed;
    return r;
}

}  // namespace

void appendClassTrees(const measures::ClassTally& tally, std::vector<ClassTrees>& into) {
    for (int k = 0; k < dapClassCount; ++k)
        if (tally.count[k] != 0 || !measures::isPlusZero(tally.basalArea[k]) ||
            !measures::isPlusZero(tally.volume[k]))
            into.push_back({k, tally.count[k], tally.basalArea[k], tally.volume[k]});
}

void tallyUnit(StructureTally& tally, int unit, std::span<const TalliedRecord> records) {
    UnitTally u{unit, 0, 0, 0, {}};
    std::vector<size_t> touched;  // the slots to clear once the unit is tallied
    for (const TalliedRecord& r : records) {
        SpeciesTally& s = speciesOf(tally, r.code, r.name);
        ++s.subUnits;  // a record exists only for a secondary unit where a tree was counted
        // The record's own totals first, then the unit's: as its classes summed would be.
        double volume = 0, basalArea = 0;
        qint64 trees = 0;
        for (const ClassTrees& c : r.classes) {
            s.classes.count[size_t(c.dapClass)] += c.count;
            s.classes.basalArea[size_t(c.dapClass)] += c.basalArea;
            s.classes.volume[size_t(c.dapClass)] += c.volume;
            volume += c.volume;
            basalArea += c.basalArea;
            trees += c.count;
        }
        u.volume += volume;
        u.basalArea += basalArea;
        u.trees += trees;
        const size_t at = size_t(&s - tally.species.data());
        if (tally.unitSlot.size() <= at) tally.unitSlot.resize(tally.species.size(), -1);
        int& slot = tally.unitSlot[at];
        if (slot < 0) {
            ++s.units;  // the species' first record in this primary unit
            slot = int(u.species.size());
            touched.push_back(at);
            u.species.push_back({s.code, 0, 0, 0});
        }
        UnitSpeciesTally& us = u.species[size_t(slot)];
        us.volume += volume;
        us.basalArea += basalArea;
        us.trees += trees;
    }
    for (size_t at : touched) tally.unitSlot[at] = -1;
    tally.units.push_back(std::move(u));
}

void mergeTally(StructureTally& into, const StructureTally& from) {
    for (const SpeciesTally& s : from.species) {
        SpeciesTally& t = speciesOf(into, s.code, s.name);
        t.subUnits += s.subUnits;
        t.units += s.units;  // each thread tallies units of its own
        addClasses(t.classes, s.classes);
    }
    into.units.insert(into.units.end(), from.units.begin(), from.units.end());
}

StructureDesign structureDesign(long long n, const fielddata::ProcessingVariables& variables,
                                double requiredError, double finiteUnits) {
    StructureDesign d;
    d.n = n;
    d.m = variables.nroUs.number();
    d.a = variables.areaUs.number();
    d.classes = variables.classes;
    d.requiredError = requiredError;
    d.finiteUnits = finiteUnits;
    return d;
}

ForestStructure computeForestStructure(const StructureTally& tally, const StructureDesign& design,
                                       const fielddata::SpeciesRegister& names) {
    ForestStructure out;
    const double subUnits = double(design.n) * design.m;
    const double area = subUnits * design.a;  // A, ha

    std::vector<const SpeciesTally*> order;
    for (const SpeciesTally& s : tally.species)
        if (sumOf(s.classes.count) > 0) order.push_back(&s);
    std::sort(order.begin(), order.end(), [](const SpeciesTally* x, const SpeciesTally* y) {
        return x->code.toUtf8() < y->code.toUtf8();
    });

    double totalDa = 0, totalFa = 0, totalDoa = 0, totalFaUnits = 0;
    for (const SpeciesTally* s : order) {
        PhytosociologyRecord r;
        r.code = s->code;
        if (const fielddata::SpeciesNames* entry = names.find(s->code)) {
            r.registered = true;
            r.commonName = entry->common;
            r.scientificName = entry->scientific;
        } else {
            r.commonName = s->name;
        }
        r.n = sumOf(s->classes.count);
        r.da = double(r.n) / area;
        r.fa = double(s->subUnits) / subUnits * 100;
        r.faUnits = double(s->units) / double(design.n) * 100;
        totalFaUnits += r.faUnits;
        r.doa = sumOf(s->classes.basalArea) / area;
        totalDa += r.da;
        totalFa += r.fa;
        totalDoa += r.doa;
        out.species.push_back(r);
    }
    for (PhytosociologyRecord& r : out.species) {
        r.dr = share(r.da, totalDa);
        r.fr = share(r.fa, totalFa);
        r.frUnits = share(r.faUnits, totalFaUnits);
        r.dor = share(r.doa, totalDoa);
        r.ivc = r.dr + r.dor;
        r.ivi = r.dr + r.fr + r.dor;
    }
    out.diversity = diversityOf(out.species);

    measures::ClassTally all;
    const auto addDistribution = [&](const QString& code, const measures::ClassTally& t) {
        for (int k = 0; k < dapClassCount; ++k) {
            if (!design.classes.enabled[k]) continue;
            out.distribution.push_back({code, k + 1, design.classes.lower[k],
                                        design.classes.upper[k], double(t.count[k]) / area,
                                        t.basalArea[k] / area, t.volume[k] / area});
        }
    };
    for (const SpeciesTally* s : order) {
        addDistribution(s->code, s->classes);
        addClasses(all, s->classes);
    }
    addDistribution(allSpeciesCode, all);

    // Each primary unit's volume and basal area per hectare; a unit without trees counts 0.
    std::vector<double> volume(size_t(design.n), 0.0), basalArea(size_t(design.n), 0.0);
    const double unitArea = design.m * design.a;
    for (const UnitTally& u : tally.units) {
        volume[size_t(u.unit)] = u.volume / unitArea;
        basalArea[size_t(u.unit)] = u.basalArea / unitArea;
    }
    out.sufficiency = {
        sufficiencyOf(QStringLiteral("Volume"), volume, design.requiredError, design.finiteUnits),
        sufficiencyOf(QStringLiteral("Área basal"), basalArea, design.requiredError,
                      design.finiteUnits)};
    return out;
}

qint64 requiredUnits(double cv, double requiredError, double finiteUnits) {
    const double ratio = cv * cv / (requiredError * requiredError);
    // The units the bound asks for at n′: t² CV² / E², or with N the same divided by
    // 1 + t² CV² / (E² N). It falls as n′ grows (t falls), so n′ − bound(n′) rises and the
    // smallest n′ that meets it is found by halving.
    const auto bound = [&](double units) {
        const double t = studentT95(units - 1);
        const double infinite = t * t * ratio;
        return finiteUnits > 0 ? infinite / (1 + infinite / finiteUnits) : infinite;
    };
    const auto meets = [&](double units) { return units >= bound(units); };
    if (meets(2)) return 2;
    // Past t(1)² × ratio + 1 every n′ meets it (t never exceeds t(1)).
    const double top = std::ceil(bound(2)) + 1;
    if (!(top < double(INT_MAX))) return INT_MAX;
    qint64 low = 2, high = std::max<qint64>(3, qint64(top));  // low fails, high meets
    while (high - low > 1) {
        const qint64 mid = low + (high - low) / 2;
        (meets(double(mid)) ? high : low) = mid;
    }
    return high;
}

// Sample standard deviation as a percentage of the mean: 2, 4, 6 have mean 4 and deviation √(8 /
// 2) = 2, so 50. Fewer than two values, or a zero mean, give 0.
double coefficientOfVariation(const std::vector<double>& values) {
    if (values.size() < 2) return 0;
    double sum = 0;
    for (double v : values) sum += v;
    const double mean = sum / double(values.size());
    if (mean == 0) return 0;
    double squares = 0;
    for (double v : values) squares += (v - mean) * (v - mean);
    return std::sqrt(squares / double(values.size() - 1)) / mean * 100;
}

}  // namespace stats

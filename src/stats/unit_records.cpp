#include "stats/unit_records.h"

namespace stats {

namespace {

using measures::cellCount;
using measures::ClassQualitySums;
using measures::measureCount;

// The accumulators of a record that are not +0, each at its place among the 144 (a -0 is handed
// over as it is).
void appendSums(const ClassQualitySums& sums, std::vector<store::PlacedNumber>& into) {
    for (int m = 0; m < measureCount; ++m)
        for (int cell = 0; cell < cellCount; ++cell)
            if (const double v = sums.value[m][cell]; !measures::isPlusZero(v))
                into.push_back({m * cellCount + cell, v});
}

void setSums(store::ResultTableWriter& w, int first, const UnitRecords& r,
             UnitRecords::Numbers sums) {
    w.setNumbersAt(first, measureCount * cellCount, r.view(sums));
}

}  // namespace

UnitRecords::Numbers UnitRecords::sums(const ClassQualitySums& s) {
    const int from = int(numbers.size());
    appendSums(s, numbers);
    return {from, int(numbers.size())};
}

void packUnit(const QString& population, int c, const RunUnit& u,
              const measures::UnitAccumulation& acc, UnitRecords& r) {
    r.chars.clear();
    r.numbers.clear();
    r.classes.clear();
    r.calc.clear();
    r.calcTotals.clear();
    r.tallied.clear();
    r.speciesPerHectare.clear();
    struct Tallied {
        UnitRecords::Text code, name;
        size_t from = 0, end = 0;  // in r.classes
    };
    std::vector<Tallied> tallied;
    tallied.reserve(acc.speciesSubUnits.size());
    for (const measures::SpeciesSubUnitSums& s : acc.speciesSubUnits) {
        const UnitRecords::Text code = r.text(s.code), name = r.text(s.name);
        const size_t from = r.classes.size();
        appendClassTrees(s.tally, r.classes);
        tallied.push_back({code, name, from, r.classes.size()});
        const QString key = measures::speciesSubUnitKey(s.code, u.number, s.us);
        const measures::RecordTotals totals = measures::recordTotals(s.sums);
        if (!measures::keptAfterTotals(totals, s.sums) || measures::goesWithPlaceholders(key))
            continue;
        UnitRecords::Kept kept;
        kept.key = r.text(key);
        kept.name = name;
        kept.sums = r.sums(s.sums);
        kept.totals = totals;
        r.calc.push_back(kept);
        r.calcTotals.push_back({s.code, c, s.us, s.name, totals.tv, totals.tg});
    }
    r.hasTrees = acc.hasTrees;
    if (acc.hasTrees) {
        const QString key = measures::unitKey(population, u.trimmed);
        r.unit.key = r.unitPerHa.key = r.text(key);
        r.unitKept = !measures::goesWithPlaceholders(key);
        r.unit.name = r.text(acc.unitName);
        r.unit.sums = r.sums(acc.unitSums);
        r.unitPerHa.sums = r.sums(acc.unitPerHectare);
        for (const measures::SpeciesSums& s : acc.speciesPerHectare) {
            const QString speciesKey = measures::unitSpeciesKey(key, s.code);
            if (measures::goesWithPlaceholders(speciesKey)) continue;
            r.speciesPerHectare.push_back({r.text(speciesKey), r.text(s.name), r.sums(s.sums)});
        }
    }
    // The views once the buffers they view are complete.
    for (const Tallied& t : tallied)
        r.tallied.push_back(
            {r.view(t.code), r.view(t.name), std::span(r.classes).subspan(t.from, t.end - t.from)});
}

void writeSpeciesSubUnits(const UnitRecords& r, store::ResultTableWriter& calc) {
    for (const UnitRecords::Kept& k : r.calc) {
        calc.setText(0, r.view(k.key));
        calc.setText(1, r.view(k.name));
        setSums(calc, 2, r, k.sums);
        calc.setNumber(2 + measureCount * cellCount, k.totals.tv);
        calc.setNumber(3 + measureCount * cellCount, k.totals.tg);
        calc.add();
    }
}

void writeUnitRecords(const UnitRecords& r, store::ResultTableWriter& unit,
                      store::ResultTableWriter& perHa) {
    if (!r.hasTrees) return;
    if (r.unitKept) {
        unit.setText(0, r.view(r.unit.key));
        unit.setText(1, r.view(r.unit.name));
        setSums(unit, 2, r, r.unit.sums);
        unit.add();
    }
    perHa.setText(0, r.view(r.unitPerHa.key));
    setSums(perHa, 1, r, r.unitPerHa.sums);
    perHa.add();
}

void writeSpeciesPerHectare(const UnitRecords& r, store::ResultTableWriter& speciesPerHa) {
    for (const UnitRecords::Record& s : r.speciesPerHectare) {
        speciesPerHa.setText(0, r.view(s.key));
        speciesPerHa.setText(1, r.view(s.name));
        setSums(speciesPerHa, 2, r, s.sums);
        speciesPerHa.add();
    }
}

}  // namespace stats

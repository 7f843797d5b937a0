#include "stats/processing_run.h"

#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cmath>
#include <exception>
#include <iterator>
#include <mutex>
#include <optional>

#include "concurrency/task.h"
#include "concurrency/worker_threads.h"
#include "fielddata/carbon_variables.h"
#include "fielddata/number_parse.h"
#include "measures/accumulation.h"
#include "measures/biomass_accumulation.h"
#include "measures/class_totals.h"
#include "measures/left_out_trees.h"
#include "measures/tree_measures.h"
#include "stats/carbon_statistics.h"
#include "stats/commercial_stock_table.h"
#include "stats/result_files.h"
#include "stats/stat_tables.h"
#include "stats/strata_run.h"
#include "store/error.h"
#include "store/population_db.h"
#include "store/population_units.h"
#include "store/sql_values.h"
#include "store/table_reader.h"

// The threads and processors of a run (concurrency/).
using concurrency::giveWayToOtherThreads;
using concurrency::keepThreadsWaiting;
using concurrency::prepareThreadHeaps;
using concurrency::runWorkers;
using concurrency::Task;
using concurrency::workerCount;

namespace stats {

namespace {

using measures::cellCount;
using measures::ClassQualitySums;
using measures::measureCount;

const QString nothingWritten = QStringLiteral(" Nenhum resultado foi gravado.");

// The trees a refused run names; the others are counted.
constexpr int refusalsNamed = 50;

// The message of a run refused for trees that cannot be accumulated: one tree as its own
// message, several listed one a line.
QString refusalMessage(const QStringList& named, qint64 refused) {
    if (refused == 1)
        return named.first() +
               QStringLiteral(". Corrija-a e processe de novo; nenhum resultado foi gravado.");
    QString m = QStringLiteral(
                    "%1 árvores não podem ser acumuladas. Corrija-as e processe de "
                    "novo; nenhum resultado foi gravado.")
                    .arg(refused);
    for (const QString& line : named) m += u'\n' + line + u'.';
    if (refused > named.size())
        m += QStringLiteral("\n… e mais %1 árvore(s).").arg(refused - named.size());
    return m;
}

// The message of a run that accumulated no tree: how many were read and why each was left out.
QString noTreeAccumulatedMessage(qint64 read, const measures::LeftOutTally& leftOut) {
    const QLocale locale = fielddata::userLocale();
    if (read == 0)
        return QStringLiteral(
                   "Nenhuma árvore foi lida: as unidades amostrais da população não "
                   "têm árvores.") +
               nothingWritten;
    return QStringLiteral(
               "Nenhuma das %1 árvores lidas foi acumulada (%2). Corrija as árvores "
               "(veja \"Relatórios › Debug › Falhas do Processamento\", deb_fai.txt) "
               "e processe de novo.")
               .arg(locale.toString(read), measures::leftOutText(leftOut, locale)) +
           nothingWritten;
}

struct Unit {
    QString number;   // as listed (the keys of calc.mdb "0" and stat.mdb use it)
    QString trimmed;  // the file name and the keys of calc_am.mdb and calc_fis.mdb use it
    QString path;
};

// The units of the run, each checked to name an existing database of its own.
std::vector<Unit> checkedUnits(const QString& folder, const QStringList& numbers) {
    std::vector<Unit> units;
    for (const store::PopulationUnit& u : store::populationUnits(folder, numbers)) {
        switch (u.problem) {
            case store::UnitProblem::Empty:
            case store::UnitProblem::Unsafe:
                throw store::Error(QStringLiteral("O cabeçalho %1 de Cab_Amostra não pode ser "
                                                  "processado: %2")
                                       .arg(u.header + 1)
                                       .arg(u.problemText) +
                                   nothingWritten);
            case store::UnitProblem::Duplicate:
                throw store::Error(
                    QStringLiteral("A unidade amostral %1 aparece mais de uma vez em "
                                   "Cab_Amostra (cabeçalhos %2 e %3): suas árvores "
                                   "seriam acumuladas duas vezes.")
                        .arg(u.trimmed)
                        .arg(u.firstHeader + 1)
                        .arg(u.header + 1) +
                    nothingWritten);
            case store::UnitProblem::Missing:
                throw store::Error(QStringLiteral("O banco de dados da unidade amostral %1 não "
                                                  "existe: %2.")
                                       .arg(u.trimmed, u.file) +
                                   nothingWritten);
            case store::UnitProblem::None:
                break;
        }
        units.push_back({u.number, u.trimmed, u.file});
    }
    return units;
}

// Formed once: the writers of every chunk of units name them.
const QStringList& accumulatorFieldNames() {
    static const QStringList names = [] {
        QStringList all;
        for (int m = 0; m < measureCount; ++m)
            for (int cell = 0; cell < cellCount; ++cell)
                all << measures::accumulatorField(measures::Measure(m), cell);
        return all;
    }();
    return names;
}

const QString keyField = QStringLiteral("sp_amo_fisio");
const QString nameField = QStringLiteral("Nome_Vulgar");

QStringList fieldsOf(std::initializer_list<QStringList> parts) {
    QStringList all;
    for (const QStringList& p : parts) all << p;
    return all;
}

QStringList statisticsFields(bool withName) {
    return fieldsOf({{keyField},
                     withName ? QStringList{nameField} : QStringList{},
                     statisticsFieldNames(QStringLiteral("Vol")),
                     statisticsFieldNames(QStringLiteral("G"))});
}

void setSums(ResultTableWriter& w, int first, const ClassQualitySums& sums) {
    for (int m = 0; m < measureCount; ++m)
        w.setNumbers(first + m * cellCount, sums.value[m].data(), cellCount);
}

// The accumulators of a record that are not +0, each at its place among the 144 (a -0 is handed
// over as it is).
void appendSums(const ClassQualitySums& sums, std::vector<PlacedNumber>& into) {
    for (int m = 0; m < measureCount; ++m)
        for (int cell = 0; cell < cellCount; ++cell)
            if (const double v = sums.value[m][cell]; !measures::isPlusZero(v))
                into.push_back({m * cellCount + cell, v});
}

// The writers of the accumulation tables on one part of the files (part 0: the new files
// themselves).
struct AccumulationWriters {
    AccumulationWriters(ResultFiles& f, int part)
        : calc(f, ResultFile::Calc, "0",
               fieldsOf({{keyField, nameField}, accumulatorFieldNames(), {"tv", "tg"}}), part),
          unit(f, ResultFile::CalcAm, "0",
               fieldsOf({{keyField, nameField}, accumulatorFieldNames()}), part),
          unitPerHa(f, ResultFile::CalcAm, "1", fieldsOf({{keyField}, accumulatorFieldNames()}),
                    part),
          speciesPerHa(f, ResultFile::CalcFis, "0",
                       fieldsOf({{keyField, nameField}, accumulatorFieldNames()}), part) {}

    ResultTableWriter calc, unit, unitPerHa, speciesPerHa;
};

// stat.mdb "2" and "3".
QStringList totalsFields() {
    return {keyField, nameField, "T_Vol", "T_G"};
}

// stat.mdb "4".
QStringList unitTotalsFields() {
    return {keyField, "ST_Vol", "ST_G"};
}

// The writers of stat.mdb on one part of the file (part 0: the file itself).
struct StatisticsWriters {
    StatisticsWriters(ResultFiles& f, int part)
        : species(f, ResultFile::Stat, "0", statisticsFields(true), part),
          population(f, ResultFile::Stat, "1",
                     fieldsOf({statisticsFields(false),
                               {studentDegreesField, studentTField, populationUnitsField,
                                samplingFractionField, finitePopulationField}}),
                     part),
          speciesUnits(f, ResultFile::Stat, "2", totalsFields(), part),
          subUnits(f, ResultFile::Stat, "3", totalsFields(), part),
          units(f, ResultFile::Stat, "4", unitTotalsFields(), part) {}

    ResultTableWriter species, population, speciesUnits, subUnits, units;
};

// The writers of estrutura.mdb.
struct StructureWriters {
    explicit StructureWriters(ResultFiles& f)
        : species(f, ResultFile::Structure, "Fitossociologia",
                  {"Código", "Nome_Vulgar", "Nome_Científico", "N", "DA", "DR", "FA", "FR", "DoA",
                   "DoR", "IVC", "IVI", "FA_UP", "FR_UP"}),
          diversity(f, ResultFile::Structure, "Diversidade", {"S", "N", "H", "C", "J", "QM"}),
          distribution(f, ResultFile::Structure, "Distribuicao",
                       {"Código", "Classe", "Limite_Inf", "Limite_Sup", "N_ha", "G_ha", "V_ha"}),
          sufficiency(f, ResultFile::Structure, "Suficiencia",
                      {"Variavel", "CV", "E_alvo", "n_medido", "n_necessario", "Suficiente"}) {}

    ResultTableWriter species, diversity, distribution, sufficiency;
};

void writeStructure(ResultFiles& files, const ForestStructure& s) {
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

// The new tables start empty; calc_am "1", calc_ha "0" and stat "2", "3", "4" keep a
// placeholder (the placeholders of the other tables are removed by the run before it ends).
// A placeholder: the key " ", every number 0, no name.
void addPlaceholder(ResultTableWriter& unitPerHa) {
    unitPerHa.setText(0, measures::placeholderKey);
    setSums(unitPerHa, 1, {});
    unitPerHa.add();
}

// calc_ha.mdb's and stat.mdb's, on the files themselves: they come first in their tables.
void addPlaceholders(ResultFiles& f) {
    ResultTableWriter calcHa(f, ResultFile::CalcHa, "0", {keyField});
    calcHa.setText(0, measures::placeholderKey);
    calcHa.add();
    ResultTableWriter speciesUnits(f, ResultFile::Stat, "2", totalsFields());
    ResultTableWriter subUnits(f, ResultFile::Stat, "3", totalsFields());
    for (ResultTableWriter* t : {&speciesUnits, &subUnits}) {
        t->setText(0, measures::placeholderKey);
        t->setNull(1);
        t->setNumber(2, 0);
        t->setNumber(3, 0);
        t->add();
    }
    ResultTableWriter units(f, ResultFile::Stat, "4", unitTotalsFields());
    units.setText(0, measures::placeholderKey);
    units.setNumber(1, 0);
    units.setNumber(2, 0);
    units.add();
}

void setStatistics(ResultTableWriter& w, int first, const StatisticsRecord& r) {
    const auto vol = statisticsValues(r.vol);
    const auto g = statisticsValues(r.g);
    for (int i = 0; i < statisticsFieldCount; ++i) w.setNumber(first + i, vol[i]);
    for (int i = 0; i < statisticsFieldCount; ++i)
        w.setNumber(first + statisticsFieldCount + i, g[i]);
}

// stat.mdb "2" or "3": key, name, T_Vol, T_G.
void writeTotals(ResultTableWriter& w, std::vector<TotalsRecord>::const_iterator from,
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

// The holdings of the accumulator fields, from the tables' declared types.
measures::AccumulationRules rulesOf(const ResultFiles& f, float sampledArea) {
    measures::AccumulationRules rules;
    rules.sampledArea = sampledArea;
    rules.speciesSubUnit = measures::accumulatorHoldings(f.table(ResultFile::Calc, "0"));
    rules.unit = measures::accumulatorHoldings(f.table(ResultFile::CalcAm, "0"));
    rules.unitPerHectare = measures::accumulatorHoldings(f.table(ResultFile::CalcAm, "1"));
    rules.speciesPerHectare = measures::accumulatorHoldings(f.table(ResultFile::CalcFis, "0"));
    return rules;
}

// The number of a tree, read again only for the message that stops the run.
QVariant treeNumber(store::Database& db, qint64 rowid) {
    const store::TableInfo& trees = db.table(QStringLiteral("0"));
    const int column = trees.findColumn(QStringLiteral("Nº"));
    if (column < 0) return {};
    return store::engineStep(db.path(), [&] {
        const auto lease = db.statement("SELECT " + store::quoted(trees.columns[column].name) +
                                        " FROM " + store::quoted(trees.name) + " WHERE rowid = ?");
        SQLite::Statement& st = *lease;
        st.bind(1, static_cast<int64_t>(rowid));
        const QVariant v = st.executeStep() ? store::columnValue(st, 0) : QVariant();
        st.reset();
        return v;
    });
}

// What a thread reads the units with: the statement's text, the codes and names it has
// decoded, and the accumulation of the unit it reads.
struct Reading {
    store::TableReader trees{QStringLiteral("0"),
                             measures::accumulationFields() + measures::leftOutFields()};
    measures::TextCache texts;
    measures::UnitAccumulation acc;
};

// What a run shares while it accumulates.
struct Accumulation {
    const std::vector<Unit>& units;
    QString population;
    measures::AccumulationRules rules;
    const ProcessingProgress& progress;
    int subUnits = 0;                        // Nro_US: the US a tree may have
    fielddata::DapClasses classes;           // why a tree without a DAP class has none
    std::atomic<int> finished{0};            // units accumulated
    std::atomic<int> firstFailure{INT_MAX};  // the first unit, in the list, that failed
    std::atomic<qint64> treesRead{0};        // of the unit the first thread is reading
    std::atomic<qint64> treeRecords{0};
    const measures::BiomassRules* biomass = nullptr;  // each accumulated tree's biomass
    const CommercialRules* commercial = nullptr;      // which trees the commercial stock takes
};

// Lowers `first` to `at` unless another thread has lowered it further already.
template <typename T>
void lowerTo(std::atomic<T>& first, T at) {
    for (T seen = first; at < seen && !first.compare_exchange_weak(seen, at);) {
    }
}

// A tree that cannot be accumulated, named once it is known to be among the first ones.
struct RefusedTree {
    qint64 rowid = 0;
    measures::TreeExamination examination;
};

// What the trees of units came to.
struct TreeCounts {
    measures::LeftOutTally leftOut;
    QStringList refusals;  // the first trees that cannot be accumulated, in the order read
    qint64 refused = 0;    // all of them
    qint64 trees = 0;
    qint64 accumulated = 0;
};

// A unit read and accumulated, packed by the thread that read it: what its records in the files
// are written from, and what the run gathers from it. Only the accumulators and the class tallies
// that are not 0 are kept (a calc.mdb "0" record holds one tree or a few in its 144), and the
// keys and names as their characters. On two threads the thread that writes a file is often not
// the one that read the unit, and what it reads goes from one processor's cache to the other's:
// the accumulation itself, mostly zeros, stays with the reading thread, and so do the names it
// decoded, whose counts of users a copy on the other processor would change.
struct UnitRecords {
    struct Text {
        int from = 0, length = 0;  // in chars
    };
    struct Numbers {
        int from = 0, end = 0;  // in numbers
    };
    struct Record {
        Text key, name;
        Numbers sums;
    };
    struct Kept : Record {  // a calc.mdb "0" record that stays after the totals
        measures::RecordTotals totals;
    };
    std::vector<char16_t> chars;
    std::vector<PlacedNumber> numbers;
    std::vector<ClassTrees> classes;
    std::vector<Kept> calc;
    std::vector<CalcTotal> calcTotals;      // of `calc`, taken by the thread that gathers
    std::vector<TalliedRecord> tallied;     // every calc.mdb "0" record, viewing `chars`, `classes`
    bool hasTrees = false;                  // calc_am.mdb has records of the unit
    bool unitKept = false;                  // calc_am.mdb "0" keeps its record
    Record unit, unitPerHa;                 // calc_am.mdb "0" and "1" (unitPerHa has no name)
    std::vector<Record> speciesPerHectare;  // calc_fis.mdb "0", those kept
    std::vector<RefusedTree> refused;       // the unit's first ones
    TreeCounts counts;                      // refusals not yet named
    measures::UnitBiomass biomass;          // per species and US, for carbono.mdb
    UnitCommercialTrees commercial;         // per species and US, for estoque.mdb

    Text text(QStringView s) {
        const Text t{int(chars.size()), int(s.size())};
        chars.insert(chars.end(), s.utf16(), s.utf16() + s.size());
        return t;
    }
    QStringView view(Text t) const { return QStringView(chars.data() + t.from, t.length); }
    Numbers sums(const ClassQualitySums& s) {
        const int from = int(numbers.size());
        appendSums(s, numbers);
        return {from, int(numbers.size())};
    }
    std::span<const PlacedNumber> view(Numbers n) const {
        return std::span(numbers).subspan(size_t(n.from), size_t(n.end - n.from));
    }
};

// What the units gathered in their order: the calc totals of their units, their counts and
// the structure's tally; and what one thread leaves: the failure that stopped it (at which
// step of the unit, in the order the unit's files are written).
struct Outcome {
    std::vector<CalcTotal> calc;
    TreeCounts counts;
    StructureTally structure;
    std::vector<UnitBiomassSums> biomass;
    std::vector<UnitCommercialTrees> commercial;  // the units with commercial trees
    int failedUnit = INT_MAX;
    int failedStep = 0;
    std::exception_ptr failure;
};

// Packs unit c's accumulation: its records with their keys, and what the run gathers from it.
void packUnit(const Accumulation& a, int c, const measures::UnitAccumulation& acc, UnitRecords& r) {
    const Unit& u = a.units[c];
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
        const QString key = measures::unitKey(a.population, u.trimmed);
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

// Reads unit c and accumulates its trees. Every tree that cannot be accumulated is counted and
// the first ones kept to be named (the run is refused once all are read); every tree left out
// is counted by why.
void readUnit(Accumulation& a, int c, UnitRecords& r, Reading& reading, bool live) {
    const Unit& u = a.units[c];
    measures::UnitAccumulation& acc = reading.acc;
    measures::clearUnit(acc);
    measures::clearUnitBiomass(r.biomass);
    clearUnitCommercialTrees(r.commercial);
    r.refused.clear();
    TreeCounts& counts = r.counts;
    counts = {};
    qint64 read = 0;
    const int capAt = int(measures::accumulationFields().size());
    const auto counted = [&](long long records) {
        a.treesRead = 0;
        a.treeRecords = records;
    };
    reading.trees.read(
        u.path,
        [&](long long rowid, const store::FieldValue* values) {
            measures::TreeExamination e = measures::examineTree(values, reading.texts, a.subUnits);
            if (e.hasDapClass) ++counts.leftOut.withDapClass;
            if (e.gap != measures::TreeGap::None) {
                if (++counts.refused <= refusalsNamed) r.refused.push_back({rowid, std::move(e)});
            } else if (e.accumulated) {
                measures::accumulateTree(acc, e.tree, a.rules);
                measures::accumulateTreeBiomass(r.biomass, e.tree, values[capAt], values[capAt + 1],
                                                *a.biomass);
                addCommercialTree(r.commercial, e.tree, values[capAt], *a.commercial);
                ++counts.accumulated;
                if (e.tree.volume == 0)
                    counts.leftOut.addNoVolume(
                        measures::noVolumeReason(store::variantOf(values[capAt + 1])));
            } else {
                counts.leftOut.add(measures::leftOutReason(e, store::variantOf(values[capAt]),
                                                           store::variantOf(values[capAt + 1]),
                                                           a.classes, measures::startupPi));
            }
            ++read;
            if (live) a.treesRead = read;
        },
        live ? std::function<void(long long)>(counted) : std::function<void(long long)>());
    counts.trees = read;
    packUnit(a, c, acc, r);
}

// Adds what unit c came to, after the units before it: its counts, the structure's tally, its
// calc totals; the trees that cannot be accumulated are named while fewer than the first ones
// are.
void gatherUnit(const Accumulation& a, int c, UnitRecords& r, Outcome& out) {
    TreeCounts& into = out.counts;
    const TreeCounts& from = r.counts;
    into.leftOut.add(from.leftOut);
    into.trees += from.trees;
    into.accumulated += from.accumulated;
    into.refused += from.refused;
    if (!r.refused.empty() && into.refusals.size() < refusalsNamed) {
        const Unit& u = a.units[c];
        store::Database unitDb(u.path);
        for (const RefusedTree& t : r.refused) {
            if (into.refusals.size() >= refusalsNamed) break;
            into.refusals << measures::treeGapLine(t.examination, u.trimmed,
                                                   treeNumber(unitDb, t.rowid), a.subUnits);
        }
    }
    tallyUnit(out.structure, c, r.tallied);
    out.biomass.push_back({c, std::move(r.biomass)});
    if (!r.commercial.species.empty()) {
        r.commercial.unit = c;
        out.commercial.push_back(std::move(r.commercial));
    }
    // Moved, not copied: the code and name share the text the reading thread decoded once
    // (Reading::texts), and a copy would change its count of users on this thread.
    out.calc.insert(out.calc.end(), std::make_move_iterator(r.calcTotals.begin()),
                    std::make_move_iterator(r.calcTotals.end()));
}

void setSums(ResultTableWriter& w, int first, const UnitRecords& r, UnitRecords::Numbers sums) {
    w.setNumbersAt(first, measureCount * cellCount, r.view(sums));
}

// calc.mdb "0" with the class and quality totals (a record of no tree, basal area or volume
// was dropped).
void writeSpeciesSubUnits(const UnitRecords& r, ResultTableWriter& calc) {
    for (const UnitRecords::Kept& k : r.calc) {
        calc.setText(0, r.view(k.key));
        calc.setText(1, r.view(k.name));
        setSums(calc, 2, r, k.sums);
        calc.setNumber(2 + measureCount * cellCount, k.totals.tv);
        calc.setNumber(3 + measureCount * cellCount, k.totals.tg);
        calc.add();
    }
}

// calc_am.mdb "0" and "1".
void writeUnitRecords(const UnitRecords& r, ResultTableWriter& unit, ResultTableWriter& perHa) {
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

// calc_fis.mdb "0".
void writeSpeciesPerHectare(const UnitRecords& r, ResultTableWriter& speciesPerHa) {
    for (const UnitRecords::Record& s : r.speciesPerHectare) {
        speciesPerHa.setText(0, r.view(s.key));
        speciesPerHa.setText(1, r.view(s.name));
        setSums(speciesPerHa, 2, r, s.sums);
        speciesPerHa.add();
    }
}

// Notes a failure of unit c at one of its steps (0: reading it; then its files in the order
// they are written) and lowers the run's first failure.
void noteFailure(Accumulation& a, Outcome& out, int c, int step) {
    out.failure = std::current_exception();
    out.failedUnit = c;
    out.failedStep = step;
    lowerTo(a.firstFailure, c);
}

// On one or two threads every record goes straight into the new files, in the order of the
// units. The threads read the units side by side, each taking the next one, into a ring of
// slots; each file is written by one thread at a time from the units read so far, one after
// another in their order. calc.mdb's records are about half of the work: on two threads one
// writes them and the other calc_am.mdb's and calc_fis.mdb's, and each reads the next unit
// whenever its files hold every unit read, so that neither waits for a division of the reading
// fixed beforehand (a thread runs up to a fifth faster or slower than the other from one run to
// the next). A file stays with its thread, its statement and the pages it is appending to in
// that processor's cache: a thread writes the other's files only when it has no unit to read
// (the ring is full, or every unit is read), which with the files changing threads at every
// unit made the writing a sixth slower at 10 600 trees. No record is copied from a part, and a
// slot is read into again once every file holds the unit it held.
class UnitsInOrder {
public:
    static constexpr int maxThreads = 2;

    UnitsInOrder(Accumulation& a, ResultFiles& files, int threads)
        : a_(a), writers_(files, 0), slots_(slotCount), threads_(threads) {}

    // Thread k's part of the work, until every unit is in every file or, after a failure, every
    // step before it is done.
    void run(int k, Outcome& failure);
    // Every unit's counts, tally and calc totals, in the order of the units.
    Outcome& gathered() { return gathered_; }

private:
    // The files, in the order a unit's records are written to them on one thread.
    enum Step { Calc, CalcAm, CalcFis, stepCount };
    // Where calc.mdb's records are for a while more than half of the work, the reading thread
    // runs ahead by as many units as the ring holds and then waits: with 16 slots the two
    // threads waited 16–170 ms in all at a million trees (median 43, five runs), with 64 up to
    // 91 (median 1.4). A slot holds one unit's records, about half a megabyte at a million
    // trees (the run's peak on two processors 211 MB against 189).
    static constexpr int slotCount = 64;

    struct Slot {
        UnitRecords records;
        std::atomic<int> unit{-1};  // the unit whose records the slot holds
    };
    // Apart, what each thread changes at every unit: side by side in a cache line, calc.mdb's
    // count and calc_am.mdb's, each changed by its own thread, would pass between the
    // processors at every record written.
    static constexpr size_t cacheLine = 64;
    struct alignas(cacheLine) File {
        std::mutex writing;
        int next = 0;  // the next unit to write, while holding `writing`
        std::atomic<int> written{0};
    };

    Accumulation& a_;
    AccumulationWriters writers_;
    std::vector<Slot> slots_;
    const int threads_;
    std::array<File, stepCount> files_;
    Outcome gathered_;  // by the thread that writes calc_am.mdb
    alignas(cacheLine) std::atomic<int> nextRead_{0};
    // Counts the steps done, for a thread that found nothing to do to wait for the next one.
    alignas(cacheLine) std::atomic<unsigned> changes_{0};

    // A unit's steps: reading it (0), then its files (1 + Step). A step goes on while it comes
    // before the first step that failed, in the order of one thread through the units: so a
    // failure is told as that thread would tell it.
    alignas(cacheLine) std::atomic<long long> firstFailure_{LLONG_MAX};
    static long long order(int c, int step) { return (long long)c * (stepCount + 1) + step; }
    bool goesOn(int c, int step) const {
        return c < int(a_.units.size()) && order(c, step) < firstFailure_.load();
    }
    void fail(Outcome& failure, int c, int step) {
        noteFailure(a_, failure, c, step);
        lowerTo(firstFailure_, order(c, step));
    }
    bool slotFree(int c) const {
        for (const File& f : files_)
            if (f.written.load(std::memory_order_acquire) <= c - slotCount) return false;
        return true;
    }
    void tellChange() {
        changes_.fetch_add(1, std::memory_order_acq_rel);
        changes_.notify_all();
    }
    unsigned changes() const { return changes_.load(std::memory_order_acquire); }
    bool write(Step step, Outcome& failure);
    // Whether thread k writes the file first (see the class).
    bool owns(int k, Step step) const { return threads_ == 1 || (step == Calc) == (k == 0); }
    bool writeFiles(int k, bool own, Outcome& failure) {
        bool wrote = false;
        for (int step = 0; step < stepCount; ++step)
            if (owns(k, Step(step)) == own) wrote |= write(Step(step), failure);
        return wrote;
    }
};

// Writes the file's records of the units read that follow those it holds, unless another
// thread is writing it.
bool UnitsInOrder::write(Step step, Outcome& failure) {
    File& f = files_[step];
    const std::unique_lock<std::mutex> lock(f.writing, std::try_to_lock);
    if (!lock.owns_lock()) return false;
    bool wrote = false;
    for (int c = f.next; goesOn(c, 1 + step); c = f.next) {
        Slot& slot = slots_[size_t(c % slotCount)];
        if (slot.unit.load(std::memory_order_acquire) != c) break;
        try {
            switch (step) {
                case Calc:
                    writeSpeciesSubUnits(slot.records, writers_.calc);
                    break;
                case CalcAm:
                    writeUnitRecords(slot.records, writers_.unit, writers_.unitPerHa);
                    gatherUnit(a_, c, slot.records, gathered_);
                    break;
                case CalcFis:
                    writeSpeciesPerHectare(slot.records, writers_.speciesPerHa);
                    break;
                case stepCount:
                    break;
            }
        } catch (...) {
            fail(failure, c, 1 + step);
            return true;
        }
        f.written.store(++f.next, std::memory_order_release);
        wrote = true;
    }
    return wrote;
}

void UnitsInOrder::run(int k, Outcome& failure) {
    Reading reading;
    const bool live = k == 0 && bool(a_.progress.trees);
    // After a failure the threads go on with the steps before it, which may fail first.
    for (;;) {
        const unsigned seen = changes();
        bool worked = writeFiles(k, true, failure);
        bool written = true;
        for (int step = 0; step < stepCount; ++step)
            written &= !goesOn(files_[size_t(step)].written.load(), 1 + step);
        if (written) break;
        if (int c = nextRead_.load();
            goesOn(c, 0) && slotFree(c) && nextRead_.compare_exchange_strong(c, c + 1)) {
            Slot& slot = slots_[size_t(c % slotCount)];
            try {
                readUnit(a_, c, slot.records, reading, live);
                slot.unit.store(c, std::memory_order_release);
                ++a_.finished;
            } catch (...) {
                fail(failure, c, 0);
            }
            worked = true;
        } else if (!worked) {
            worked = writeFiles(k, false, failure);
        }
        if (worked) {
            tellChange();
            continue;
        }
        // The other thread holds every file with records to write, or reads the unit that
        // every file waits for.
        changes_.wait(seen, std::memory_order_acquire);
    }
    // The other thread may wait for this one's last step.
    tellChange();
}

// Reads unit c and writes its records to one part of the files.
void accumulateUnit(Accumulation& a, int c, AccumulationWriters& w, Outcome& out, UnitRecords& r,
                    Reading& reading, bool live) {
    readUnit(a, c, r, reading, live);
    gatherUnit(a, c, r, out);
    writeSpeciesSubUnits(r, w.calc);
    writeUnitRecords(r, w.unit, w.unitPerHa);
    writeSpeciesPerHectare(r, w.speciesPerHa);
}

// On more threads the units of a run are handed out in chunks of consecutive units, in their
// order, to whichever thread is free: thread speeds and unit sizes vary, and small chunks keep
// the threads busy to the end. The last chunks shrink one after another (the last 2 × threads
// of them from a whole chunk to a fraction), so that the threads end their last chunks close
// together while the number of parts stays small. The records of a chunk go into a part of the
// files, which is then copied into them; the parts joined in their order hold the records in
// the order of the units. No chunk goes straight into the files: no part can be copied into a
// file before such a chunk's records, and with every other thread waiting on it the appends of
// calc.mdb, which come one after another and are most of a run's end on many processors, would
// start later.
struct Chunks {
    const int count;
    std::atomic<int> next{0};
    std::vector<Outcome> outcome;  // what each chunk gathered: calc totals, counts, refusals

    Chunks(int unitCount, int threads)
        : count(std::min(unitCount, threads * (chunksPerThread + 1))), outcome(size_t(count)) {
        const int tapered = std::min(count, 2 * threads);
        std::vector<double> ends;  // of each chunk, in whole chunks
        double total = 0;
        for (int j = 0; j < count; ++j)
            ends.push_back(total += std::min(1.0, double(count - j) / tapered));
        firsts_.push_back(0);
        for (int j = 1; j < count; ++j) {
            // At least one unit for each chunk, this one and those after it.
            const int at = int(std::llround(unitCount * ends[size_t(j) - 1] / total));
            firsts_.push_back(std::clamp(at, firsts_.back() + 1, unitCount - (count - j)));
        }
        firsts_.push_back(unitCount);
    }
    int first(int j) const { return firsts_[size_t(j)]; }
    static int part(int j) { return j + 1; }
    int parts() const { return count; }
    static constexpr int chunksPerThread = 4;

private:
    std::vector<int> firsts_;  // the first unit of each chunk, and the number of units
};

// A thread takes chunk after chunk until none is left. When the chunk that follows the one it
// has read is still free, it takes it into the same part (the part of that chunk stays empty),
// so that a thread left a run of chunks while the others are held up fills one part for them,
// not one each. Otherwise it closes its part and appends the closed parts before it takes
// another chunk: a chunk it took before would wait for its appends, and the appends of every
// later part for that chunk. It stops at its first failure, or when a unit before the chunk it
// would take has failed; a failure to prepare or close a part is charged to the first unit of
// the part, so that a failure of a unit before it is told first.
void accumulateUnits(Accumulation& a, ResultFiles& files, Chunks& chunks, int k, Outcome& out) {
    Reading reading;
    UnitRecords records;
    std::unique_ptr<AccumulationWriters> w;
    int filling = 0;      // the part being filled
    int fillingFrom = 0;  // and its first unit
    bool joined = false;  // the chunk goes into the part of the one before
    for (int j = chunks.next++; j < chunks.count;) {
        const int first = chunks.first(j), end = chunks.first(j + 1);
        if (first > a.firstFailure) return;
        const int part = Chunks::part(j);
        try {
            if (joined) {
                files.closeParts(part);  // empty: its records go into the part being filled
            } else {
                files.createParts(part);
                w = std::make_unique<AccumulationWriters>(files, part);
                filling = part;
                fillingFrom = first;
            }
        } catch (...) {
            noteFailure(a, out, joined ? fillingFrom : first, 0);
            return;
        }
        Outcome& chunk = chunks.outcome[size_t(j)];
        for (int c = first; c < end; ++c) {
            if (c > a.firstFailure) return;
            try {
                accumulateUnit(a, c, *w, chunk, records, reading, k == 0 && bool(a.progress.trees));
            } catch (...) {
                noteFailure(a, out, c, 0);
                return;
            }
            ++a.finished;
        }
        if (int following = j + 1;
            following < chunks.count && chunks.next.compare_exchange_strong(following, j + 2)) {
            j = following;
            joined = true;
            continue;
        }
        try {
            w.reset();
            files.closeParts(filling);
            if (a.firstFailure == INT_MAX) files.appendClosedParts();
        } catch (...) {
            noteFailure(a, out, fillingFrom, 0);
            return;
        }
        joined = false;
        j = chunks.next++;
    }
}

}  // namespace

void prepareRunThreads() {
    // The result files are made side by side (one thread each, and one more that removes what an
    // interrupted run left); then the units are read on a thread per processor, and at the end
    // a few files are completed beside the statistics.
    keepThreadsWaiting(workerCount(INT_MAX) + resultFileCount + 2);
}

ProcessingSummary processPopulation(const QString& populationFolder,
                                    const QStringList& sampleNumbers,
                                    const fielddata::VariablesText& variables,
                                    const ProcessingProgress& progress, double requiredError,
                                    bool finitePopulation) {
    if (!(requiredError > 0) || !std::isfinite(requiredError))
        throw store::Error(QStringLiteral("O erro de amostragem requerido deve ser maior que zero "
                                          "(em %), e é %1.")
                               .arg(requiredError) +
                           nothingWritten);
    if (sampleNumbers.isEmpty())
        throw store::Error(QStringLiteral("A população não tem unidades amostrais: a tabela de "
                                          "cabeçalhos (Cab_Amostra) está vazia.") +
                           nothingWritten);
    prepareRunThreads();
    prepareThreadHeaps();
    ProcessingSummary summary;
    summary.constants = runConstants(sampleNumbers.size(), variables, finitePopulation);
    const CommercialSelection stockSelection = commercialSelection(populationFolder);
    const fielddata::CarbonVariables carbonVariables =
        fielddata::readCarbonVariables(populationFolder);
    const float area = sampledArea(variables);
    summary.areaNote = sampledAreaNote(variables);
    // The units are read and accumulated on several threads (one unit per sample number, once
    // they are checked): on one or two, into the accumulation files in the order of the units;
    // on more, each chunk of units into a part of the files.
    const int threads = workerCount(int(sampleNumbers.size()), progress.threads);
    std::optional<Chunks> chunks;
    if (threads > UnitsInOrder::maxThreads) chunks.emplace(int(sampleNumbers.size()), threads);
    // With more than two threads, the records of stat.mdb "2" (one per species and unit) are
    // also written side by side, in parts, and the other tables of stat.mdb in a last part after
    // them. On two, the second processor builds the accumulation files' indexes meanwhile, and
    // the parts cost more than they spare (the run's end 69 against 91 ms at 149 000 trees).
    const int speciesUnitParts = threads > UnitsInOrder::maxThreads ? threads : 0;
    const int ownStatisticsPart = speciesUnitParts > 0 ? speciesUnitParts + 1 : 0;
    // The new result files are made while the units are checked and the register read. A refused
    // unit is told first; the files made meanwhile go when `made` does, after `making` has
    // waited for them.
    std::optional<ResultFiles> made;
    Task making(
        [&] { made.emplace(populationFolder, chunks ? chunks->parts() : 0, ownStatisticsPart); });
    const std::vector<Unit> units = checkedUnits(populationFolder, sampleNumbers);
    const StructureDesign design =
        structureDesign(sampleNumbers.size(), variables, requiredError,
                        finitePopulation ? summary.constants.populationUnits : 0);
    const fielddata::SpeciesRegister names = fielddata::SpeciesRegister::read(populationFolder);
    StrataDesign strata = readStrataDesign(populationFolder, sampleNumbers);
    strata.finitePopulation = finitePopulation;  // the run's choice, as for the other estimates
    const CommercialRules commercial =
        commercialRules(populationFolder, stockSelection, int(summary.constants.m));
    const measures::BiomassRules biomass{
        carbonVariables, measures::WoodDensities(names, carbonVariables.defaultDensity)};
    const QString population = measures::populationName(populationFolder);
    summary.populationKey = population;
    summary.units = int(units.size());
    making.get();
    ResultFiles& files = *made;
    Accumulation a{units,
                   population,
                   rulesOf(files, area),
                   progress,
                   int(summary.constants.m),
                   fielddata::readDapClasses(variables)};
    a.biomass = &biomass;
    a.commercial = &commercial;
    {
        // The placeholder of calc_am.mdb "1" comes before every unit's record.
        ResultTableWriter unitPerHa(files, ResultFile::CalcAm, "1",
                                    fieldsOf({{keyField}, accumulatorFieldNames()}));
        addPlaceholder(unitPerHa);
    }
    // Where the chunks go into parts, the files' own records are complete.
    if (chunks) files.closeParts(0);

    std::vector<Outcome> outcomes(threads);
    std::vector<Outcome> gathered;  // in the order of the units
    int reported = 0;
    qint64 treesShown = -1;
    const auto report = [&] {
        for (const int finished = a.finished; reported < finished; ++reported) {
            if (progress.unitStarted) progress.unitStarted(reported);
            if (progress.units) progress.units(host::progressValue(reported + 1, units.size()));
        }
        if (progress.trees) {
            const int p = host::progressValue(a.treesRead, a.treeRecords);
            if (p != treesShown) progress.trees(int(treesShown = p));
        }
    };
    // With chunks, the threads append the parts to the new files themselves as they close them.
    const auto poll = [&] { report(); };
    if (chunks) {
        runWorkers(
            threads, [&](int k) { accumulateUnits(a, files, *chunks, k, outcomes[k]); }, poll);
        gathered = std::move(chunks->outcome);
    } else {
        UnitsInOrder inOrder(a, files, threads);
        runWorkers(
            threads, [&](int k) { inOrder.run(k, outcomes[k]); }, poll);
        gathered.push_back(std::move(inOrder.gathered()));
    }
    // The first unit at fault, at the first of its steps that failed.
    const Outcome* failed = nullptr;
    for (const Outcome& out : outcomes)
        if (out.failure && out.failedUnit == a.firstFailure &&
            (!failed || out.failedStep < failed->failedStep))
            failed = &out;
    if (failed) std::rethrow_exception(failed->failure);
    report();
    if (progress.cancelled && progress.cancelled()) throw RunCancelled();
    // The counts first: a refused run goes no further.
    QStringList refusals;
    qint64 refused = 0;
    for (const Outcome& out : gathered) {
        const TreeCounts& counts = out.counts;
        refused += counts.refused;
        for (const QString& line : counts.refusals)
            if (refusals.size() < refusalsNamed) refusals << line;
        summary.leftOut.add(counts.leftOut);
        summary.trees += counts.trees;
        summary.accumulated += counts.accumulated;
    }
    if (progress.trees && treesShown != 100) progress.trees(100);
    if (refused > 0) throw store::Error(refusalMessage(refusals, refused));
    // Trees that were never recalculated have no DAP class: none would be accumulated, and the
    // run would print means of 0 as if the forest were empty.
    if (summary.trees > 0 && summary.leftOut.withDapClass == 0)
        throw store::Error(
            QStringLiteral("Nenhuma das %1 árvores lidas tem classe de DAP (C_CAP): a população "
                           "não foi recalculada depois que as árvores foram digitadas ou as "
                           "classes de DAP mudaram. Execute \"Recalcular\" (no lote, "
                           "inventario-lote recalcular) e processe de novo.")
                .arg(summary.trees) +
            nothingWritten);
    // A run that accumulates no tree would store and print an empty forest as if it were the
    // result: it says why every tree was left out instead.
    if (summary.accumulated == 0)
        throw store::Error(noTreeAccumulatedMessage(summary.trees, summary.leftOut));

    // The accumulation files are completed while the statistics are formed and written (a
    // task waits for its work when it goes, so none outlives `files`): one after
    // another, the largest first, on a thread for each processor the statistics leave (at
    // least one, at most one per file), and the main thread takes those left once it has
    // written the statistics. On two processors the thread beside the statistics no longer
    // shares one with the other files' indexes, which took twice as long side by side (calc.mdb's
    // of a million trees ended 510 ms after the units instead of about 300). The indexes only
    // have to be built before the run ends, while every later step waits for the statistics:
    // where the thread shares the processor with them, the statistics go first.
    constexpr std::array accumulationFiles{ResultFile::Calc, ResultFile::CalcFis,
                                           ResultFile::CalcAm};
    std::atomic<size_t> nextToFinish{0};
    const auto finishAccumulationFiles = [&] {
        for (size_t k; (k = nextToFinish++) < accumulationFiles.size();)
            files.finish(accumulationFiles[k]);
    };
    const int finishers = std::clamp(threads - 1, 1, int(accumulationFiles.size()));
    std::vector<Task> finishing;
    // The main thread goes on with the statistics, and the units' threads are ending: a single
    // finisher is woken on another processor than the main thread's.
    for (int k = 0; k < finishers; ++k)
        finishing.emplace_back(
            [&, giveWay = threads == 1] {
                if (giveWay) giveWayToOtherThreads();
                finishAccumulationFiles();
            },
            finishers == 1 ? Task::Wake::offGiversProcessor : Task::Wake::anywhere);

    // What the units gathered, joined in their order (the calc totals stay where the threads
    // left them).
    std::vector<std::span<const CalcTotal>> calc;
    StructureTally structure;
    std::vector<UnitBiomassSums> unitBiomass;
    std::vector<UnitCommercialTrees> unitCommercial;
    for (Outcome& out : gathered) {
        mergeTally(structure, out.structure);
        out.structure = {};
        calc.emplace_back(out.calc);
        std::move(out.biomass.begin(), out.biomass.end(), std::back_inserter(unitBiomass));
        std::move(out.commercial.begin(), out.commercial.end(), std::back_inserter(unitCommercial));
    }

    addPlaceholders(files);
    // With parts, the placeholders are stat.mdb's own records, complete before the statistics
    // are formed: each part goes into the file as soon as it and those before it are closed,
    // while the others are still written.
    if (ownStatisticsPart > 0) files.closePart(ResultFile::Stat, 0);
    // The statistics' species side by side on the processors the accumulation files leave: a
    // group of them beside an index shares its processor, and the others wait for it (on two
    // processors the statistics of 10 600 trees took 1.8 ms in two groups, 1.5 in one).
    const StatTables t = computeStatTables(population, sampleNumbers, calc, summary.constants,
                                           progress.phases, std::max(1, threads - finishers));
    std::vector<Task> speciesUnits;
    for (int k = 0; k < speciesUnitParts; ++k)
        speciesUnits.emplace_back([&, k] {
            const auto from = t.speciesUnits.begin() + ptrdiff_t(t.speciesUnits.size() * size_t(k) /
                                                                 size_t(speciesUnitParts));
            const auto to =
                t.speciesUnits.begin() +
                ptrdiff_t(t.speciesUnits.size() * size_t(k + 1) / size_t(speciesUnitParts));
            files.createPart(ResultFile::Stat, k + 1);
            {
                ResultTableWriter part(files, ResultFile::Stat, "2", totalsFields(), k + 1);
                writeTotals(part, from, to);
            }
            files.closePart(ResultFile::Stat, k + 1);
            files.appendClosedParts(ResultFile::Stat);
        });
    if (ownStatisticsPart > 0) files.createPart(ResultFile::Stat, ownStatisticsPart);
    {
        StatisticsWriters w(files, ownStatisticsPart);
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
        w.population.setNumber(1 + 2 * statisticsFieldCount, double(summary.constants.tDegrees));
        w.population.setNumber(2 + 2 * statisticsFieldCount, summary.constants.t);
        w.population.setNumber(3 + 2 * statisticsFieldCount, summary.constants.populationUnits);
        w.population.setNumber(4 + 2 * statisticsFieldCount, summary.constants.samplingFraction);
        w.population.setNumber(5 + 2 * statisticsFieldCount,
                               summary.constants.finitePopulation ? 1 : 0);
        w.population.add();
        for (const UnitTotalsRecord& r : t.units) {
            w.units.setText(0, r.key);
            w.units.setNumber(1, r.stVol);
            w.units.setNumber(2, r.stG);
            w.units.add();
        }
    }
    files.closePart(ResultFile::Stat, ownStatisticsPart);
    files.appendClosedParts(ResultFile::Stat);
    for (Task& f : speciesUnits) f.get();
    summary.structure = computeForestStructure(structure, design, names);
    writeStructure(files, summary.structure);
    summary.strata =
        stratifiedRun(strata, sampleNumbers, structure, design, summary.constants.area);
    writeStratifiedResults(files, summary.strata);
    summary.stock =
        computeCommercialStock(unitCommercial, stockSelection, summary.constants, names);
    writeCommercialStock(files, summary.stock);
    summary.carbon = computeCarbon(unitBiomass, sampleNumbers, summary.constants, carbonVariables);
    writeCarbon(files, summary.carbon);
    for (ResultFile f : {ResultFile::Stat, ResultFile::CalcHa, ResultFile::Structure,
                         ResultFile::Stock, ResultFile::Carbon})
        finishing.emplace_back([&files, f] { files.finish(f); });
    finishAccumulationFiles();
    for (Task& f : finishing) f.get();
    if (progress.cancelled && progress.cancelled()) throw RunCancelled();
    files.commit();

    summary.species = int(t.species.size());
    summary.population = t.population;
    return summary;
}

}  // namespace stats

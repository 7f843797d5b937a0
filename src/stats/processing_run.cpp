#include "stats/processing_run.h"

#include <climits>
#include <exception>
#include <iterator>
#include <optional>
#include <span>
#include <vector>

#include "concurrency/processors.h"
#include "concurrency/task.h"
#include "concurrency/worker_threads.h"
#include "fielddata/carbon_variables.h"
#include "fielddata/species_register.h"
#include "measures/biomass_accumulation.h"
#include "measures/tree_biomass.h"
#include "stats/commercial_stock_table.h"
#include "stats/result_finishing.h"
#include "stats/result_tables.h"
#include "stats/run_refusals.h"
#include "stats/stat_tables.h"
#include "stats/statistics_writing.h"
#include "stats/strata_run.h"
#include "stats/unit_accumulation.h"
#include "stats/unit_chunks.h"
#include "stats/units_in_order.h"
#include "store/error.h"

namespace stats {

namespace {

using concurrency::Task;

// How the run divides its work among its threads. The units are read and accumulated on several
// threads (one unit per sample number, once they are checked): on one or two, into the
// accumulation files in the order of the units; on more, each chunk of units into a part of the
// files.
struct RunShape {
    RunShape(int units, int requestedThreads)
        : threads(concurrency::workerCount(units, requestedThreads)),
          // With more than two threads, the records of stat.mdb "2" (one per species and unit)
          // are also written side by side, in parts, and the other tables of stat.mdb in a last
          // part after them. On two, the second processor builds the accumulation files'
          // indexes meanwhile, and the parts would cost more than they spare
          // (docs/desempenho.md).
          speciesUnitParts(threads > UnitsInOrder::maxThreads ? threads : 0),
          ownStatisticsPart(speciesUnitParts > 0 ? speciesUnitParts + 1 : 0) {
        if (threads > UnitsInOrder::maxThreads) chunks.emplace(units, threads);
    }
    int unitParts() const { return chunks ? chunks->parts() : 0; }

    const int threads;
    const int speciesUnitParts;
    const int ownStatisticsPart;
    std::optional<Chunks> chunks;
};

// The population's choices that the run reads before its result files are made.
struct RunChoices {
    RunChoices(const store::Population& population, const fielddata::ProcessingVariables& variables)
        : stockSelection(commercialSelection(population)),
          carbonVariables(fielddata::readCarbonVariables(population)),
          area(sampledArea(variables)) {}

    const CommercialSelection stockSelection;
    const fielddata::CarbonVariables carbonVariables;
    const float area;
};

// What the run reads of the population besides the trees, once the units are checked.
struct RunDesign {
    RunDesign(const store::Population& files, const QStringList& sampleNumbers,
              const fielddata::ProcessingVariables& variables, double requiredError,
              bool finitePopulation, const RunConstants& constants, const RunChoices& choices)
        : units(checkedUnits(files, sampleNumbers)),
          structure(structureDesign(sampleNumbers.size(), variables, requiredError,
                                    finitePopulation ? constants.populationUnits : 0)),
          names(fielddata::SpeciesRegister::read(files)),
          strata(readStrataDesign(files, sampleNumbers)),
          commercial(commercialRules(files, choices.stockSelection, int(constants.m))),
          biomass{choices.carbonVariables,
                  measures::WoodDensities(names, choices.carbonVariables.defaultDensity)},
          population(measures::populationName(files)) {
        strata.finitePopulation = finitePopulation;  // the run's choice, as for the other estimates
    }

    const std::vector<RunUnit> units;
    const StructureDesign structure;
    const fielddata::SpeciesRegister names;
    StrataDesign strata;
    const CommercialRules commercial;
    const measures::BiomassRules biomass;  // refers to `names`
    const QString population;
};

// What the run's threads share while they accumulate the units.
Accumulation accumulationOf(const RunDesign& design, const RunChoices& choices,
                            const store::ResultFiles& files,
                            const fielddata::ProcessingVariables& variables,
                            const RunConstants& constants, const ProcessingProgress& progress) {
    return Accumulation{.units = design.units,
                        .population = design.population,
                        .rules = rulesOf(files, choices.area),
                        .progress = progress,
                        .subUnits = int(constants.m),
                        .classes = variables.classes,
                        .biomass = &design.biomass,
                        .commercial = &design.commercial};
}

// The records the accumulation files hold before every unit's: calc_am.mdb "1"'s placeholder.
// Where the chunks go into parts, the files' own records are then complete.
void startAccumulationFiles(store::ResultFiles& files, const RunShape& shape) {
    addUnitPerHectarePlaceholder(files);
    if (shape.chunks) files.closeParts(0);
}

// Tells the progress through the units as they end and through the trees of the unit the first
// thread reads.
class UnitProgress {
public:
    UnitProgress(const ProcessingProgress& progress, const Accumulation& a)
        : progress_(progress), a_(a) {}

    void report() {
        for (const int finished = a_.finished; reported_ < finished; ++reported_) {
            if (progress_.unitStarted) progress_.unitStarted(reported_);
            if (progress_.units)
                progress_.units(host::progressValue(reported_ + 1, a_.units.size()));
        }
        if (progress_.trees) {
            const int p = host::progressValue(a_.treesRead, a_.treeRecords);
            if (p != treesShown_) progress_.trees(int(treesShown_ = p));
        }
    }
    // Every tree is read.
    void treesDone() {
        if (progress_.trees && treesShown_ != 100) progress_.trees(100);
    }

private:
    const ProcessingProgress& progress_;
    const Accumulation& a_;
    int reported_ = 0;
    qint64 treesShown_ = -1;
};

// Reads and accumulates every unit on the run's threads; what the units gathered, in their
// order. The first unit at fault is told, at the first of its steps that failed.
std::vector<Outcome> accumulateAllUnits(Accumulation& a, store::ResultFiles& files, RunShape& shape,
                                        UnitProgress& progress) {
    std::vector<Outcome> outcomes(size_t(shape.threads));
    std::vector<Outcome> gathered;  // in the order of the units
    // With chunks, the threads append the parts to the new files themselves as they close them.
    const auto poll = [&] { progress.report(); };
    if (shape.chunks) {
        concurrency::runWorkers(
            shape.threads,
            [&](int k) { accumulateUnits(a, files, *shape.chunks, k, outcomes[size_t(k)]); }, poll);
        gathered = std::move(shape.chunks->outcome);
    } else {
        UnitsInOrder inOrder(a, files, shape.threads);
        concurrency::runWorkers(
            shape.threads, [&](int k) { inOrder.run(k, outcomes[size_t(k)]); }, poll);
        gathered.push_back(std::move(inOrder.gathered()));
    }
    const Outcome* failed = nullptr;
    for (const Outcome& out : outcomes)
        if (out.failure && out.failedUnit == a.firstFailure &&
            (!failed || out.failedStep < failed->failedStep))
            failed = &out;
    if (failed) std::rethrow_exception(failed->failure);
    progress.report();
    return gathered;
}

// The trees that cannot be accumulated: the first ones named, all of them counted.
struct TreeRefusals {
    QStringList named;
    qint64 count = 0;
};

// Adds the units' counts to the summary, and gathers the trees that refuse the run.
TreeRefusals countTrees(const std::vector<Outcome>& gathered, ProcessingSummary& summary) {
    TreeRefusals refusals;
    for (const Outcome& out : gathered) {
        const TreeCounts& counts = out.counts;
        refusals.count += counts.refused;
        for (const QString& line : counts.refusals)
            if (refusals.named.size() < refusalsNamed) refusals.named << line;
        summary.leftOut.add(counts.leftOut);
        summary.trees += counts.trees;
        summary.accumulated += counts.accumulated;
    }
    return refusals;
}

// What the units gathered, joined in their order (the calc totals stay where the threads left
// them).
struct GatheredUnits {
    std::vector<std::span<const CalcTotal>> calc;
    StructureTally structure;
    std::vector<UnitBiomassSums> biomass;
    std::vector<UnitCommercialTrees> commercial;
};

GatheredUnits joinUnits(std::vector<Outcome>& gathered) {
    GatheredUnits g;
    for (Outcome& out : gathered) {
        mergeTally(g.structure, out.structure);
        out.structure = {};
        g.calc.emplace_back(out.calc);
        std::move(out.biomass.begin(), out.biomass.end(), std::back_inserter(g.biomass));
        std::move(out.commercial.begin(), out.commercial.end(), std::back_inserter(g.commercial));
    }
    return g;
}

// The structure of the forest, the stratified estimates, the commercial stock and the carbon,
// each formed from what the units gathered and written into its result file.
void writeEstimates(store::ResultFiles& files, const GatheredUnits& units, const RunDesign& design,
                    const RunChoices& choices, const QStringList& sampleNumbers,
                    ProcessingSummary& summary) {
    summary.structure = computeForestStructure(units.structure, design.structure, design.names);
    writeStructure(files, summary.structure);
    summary.strata = stratifiedRun(design.strata, sampleNumbers, units.structure, design.structure,
                                   summary.constants.area);
    writeStratifiedResults(files, summary.strata);
    summary.stock = computeCommercialStock(units.commercial, choices.stockSelection,
                                           summary.constants, design.names);
    writeCommercialStock(files, summary.stock);
    summary.carbon =
        computeCarbon(units.biomass, sampleNumbers, summary.constants, choices.carbonVariables);
    summary.carbon.strata = stratifyCarbon(summary.strata, summary.carbon.unitAgb);
    writeCarbon(files, summary.carbon);
}

void stopIfCancelled(const ProcessingProgress& progress) {
    if (progress.cancelled && progress.cancelled()) throw RunCancelled();
}

}  // namespace

void prepareRunThreads() {
    // The result files are made side by side (one thread each, and one more that removes what an
    // interrupted run left); then the units are read on a thread per processor, and at the end
    // a few files are completed beside the statistics.
    concurrency::keepThreadsWaiting(concurrency::workerCount(INT_MAX) + store::resultFileCount + 2);
}

ProcessingSummary processPopulation(const store::Population& population,
                                    const QStringList& sampleNumbers,
                                    const fielddata::ProcessingVariables& variables,
                                    const ProcessingProgress& progress, double requiredError,
                                    bool finitePopulation) {
    checkRunArguments(requiredError, sampleNumbers);
    prepareRunThreads();
    concurrency::prepareThreadHeaps();
    ProcessingSummary summary;
    summary.constants = runConstants(sampleNumbers.size(), variables, finitePopulation);
    const RunChoices choices(population, variables);
    summary.areaNote = sampledAreaNote(variables);
    RunShape shape(int(sampleNumbers.size()), progress.threads);
    // The new result files are made while the units are checked and the register read. A refused
    // unit is told first; the files made meanwhile go when `made` does, after `making` has
    // waited for them.
    std::optional<store::ResultFiles> made;
    Task making([&] { made.emplace(population, shape.unitParts(), shape.ownStatisticsPart); });
    const RunDesign design(population, sampleNumbers, variables, requiredError, finitePopulation,
                           summary.constants, choices);
    summary.populationKey = design.population;
    summary.units = int(design.units.size());
    making.get();
    store::ResultFiles& files = *made;
    Accumulation a = accumulationOf(design, choices, files, variables, summary.constants, progress);
    startAccumulationFiles(files, shape);

    UnitProgress unitProgress(progress, a);
    std::vector<Outcome> gathered = accumulateAllUnits(a, files, shape, unitProgress);
    stopIfCancelled(progress);
    // The counts first: a refused run goes no further.
    const TreeRefusals refusals = countTrees(gathered, summary);
    unitProgress.treesDone();
    if (refusals.count > 0) throw store::Error(refusalMessage(refusals.named, refusals.count));
    checkTreesAccumulated(summary);

    ResultFinishing finishing(files, shape.threads);
    const GatheredUnits units = joinUnits(gathered);
    addPlaceholders(files);
    // With parts, the placeholders are stat.mdb's own records, complete before the statistics
    // are formed: each part goes into the file as soon as it and those before it are closed,
    // while the others are still written.
    if (shape.ownStatisticsPart > 0) files.closePart(store::ResultFile::Stat, 0);
    // The statistics' species side by side on the processors the accumulation files leave: a
    // group of them beside an index would share its processor, and the others would wait for
    // it.
    const StatTables t =
        computeStatTables(design.population, sampleNumbers, units.calc, summary.constants,
                          progress.phases, finishing.statisticsThreads());
    writeStatistics(files, t, summary.constants, shape.speciesUnitParts, shape.ownStatisticsPart);
    writeEstimates(files, units, design, choices, sampleNumbers, summary);
    finishing.finishAll();
    stopIfCancelled(progress);
    files.commit();

    summary.species = int(t.species.size());
    summary.population = t.population;
    return summary;
}

}  // namespace stats

#pragma once

// The processing run ("Processar"): the tree records of every primary unit accumulated into the
// calc tables, their class and quality totals, the statistics per species and for the
// population, the structure of the forest and the sufficiency of the sample, the biomass and
// carbon, every result table of calc.mdb, calc_am.mdb, calc_fis.mdb, calc_ha.mdb, stat.mdb,
// estrutura.mdb and carbono.mdb emptied and rebuilt.
//
// Each unit's trees are read once and summed in memory with the rounding of the fields that
// hold the sums, several units at a time on threads of their own; the six result files are
// built anew beside the old ones and replace them together. What can be checked
// beforehand is checked before any result file is opened (the variables, the header list, the
// unit files); trees that cannot be accumulated (a quality outside 1–4, a US outside the
// design, …) are all named in one message that refuses the run once every unit is read, as is a
// population none of whose trees has a DAP class (never recalculated). Either way, and on any
// failure of the engine, every result file stays as the previous run left it. Trees read and
// left out (no code, "Z00", no DAP class …) are counted by why in the summary.

#include <QString>
#include <QStringList>
#include <functional>

#include "fielddata/processing_variables.h"
#include "host/progress.h"
#include "measures/left_out_trees.h"
#include "stats/carbon_statistics.h"
#include "stats/cluster_statistics.h"
#include "stats/commercial_stock.h"
#include "stats/forest_structure.h"
#include "stats/stratified_estimates.h"
#include "store/error.h"
#include "store/population.h"

namespace stats {

struct ProcessingProgress {
    std::function<void(int position)> unitStarted;  // List1: entry c − 1 for the c-th unit
    host::ProgressFn units;  // SSPanel3: through the primary units, c / Nro_UP
    host::ProgressFn trees;  // SSPanel1: through the records of the current unit
    std::function<void(double percent)> phases;  // ProgressBar1: 12.5 after each eighth
    // The threads that read the units side by side; 0: one per processor, at most 16. Each
    // accumulates a run of consecutive units, and the units are reported as they end.
    int threads = 0;
    // Asked before each unit is read (on the thread that reads it), after the units and before
    // the result files replace the old ones; true stops the run with RunCancelled, the
    // population left as it was.
    std::function<bool()> cancelled;
};

// The run was stopped by its caller before the result files were replaced: nothing changed.
class RunCancelled : public store::Error {
public:
    RunCancelled()
        : store::Error(QStringLiteral("Processamento cancelado: a população ficou como estava.")) {}
};

struct ProcessingSummary {
    QString populationKey;           // the population tag (Pop_01)
    int units = 0;                   // n: primary units listed
    qint64 trees = 0;                // tree records read
    qint64 accumulated = 0;          // trees accumulated
    measures::LeftOutTally leftOut;  // the trees read and not accumulated, and those without
                                     // volume, by why
    QString areaNote;  // Area_UP is not Nro_US × Area_US: which one the computation uses
    int species = 0;   // records of stat.mdb "0"
    RunConstants constants;
    StatisticsRecord population;  // the record of stat.mdb "1"
    ForestStructure structure;    // the records of estrutura.mdb
    StratifiedResult strata;      // the records of estratos.mdb, or why there are none
    CommercialStock stock;        // the records of estoque.mdb
    CarbonResults carbon;         // the records of carbono.mdb
};

// Runs the processing of the population (the text of the population
// list) over the primary units captured when the processing screen was opened, with the
// variables as the boxes show them; `requiredError` is the sampling error (%) the sufficiency
// of the sample is judged by; `finitePopulation` applies the correction (1 − n / N) to the
// variance of every mean and to the sufficiency (the population option "populacao_finita").
// Throws an Error with a complete message when the run is refused or fails (also when no tree
// is accumulated); nothing is then written.
ProcessingSummary processPopulation(const store::Population& population,
                                    const QStringList& sampleNumbers,
                                    const fielddata::ProcessingVariables& variables,
                                    const ProcessingProgress& progress = {},
                                    double requiredError = defaultRequiredError,
                                    bool finitePopulation = false);

// Has the threads that a run uses at once wait for it (see concurrency::Task), so that none is
// started while its steps go side by side. processPopulation calls it as it starts: a program
// that never processes (the batch tool's other commands, a window only typing data) starts none.
void prepareRunThreads();

}  // namespace stats

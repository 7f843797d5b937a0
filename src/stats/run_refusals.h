#pragma once

// What refuses a processing run, and the message of each refusal: the arguments and the units
// checked before any result file is opened, the trees that cannot be accumulated once every unit
// is read, and a run that accumulated no tree. Every message says that nothing was written.

#include <QString>
#include <QStringList>
#include <vector>

#include "measures/left_out_trees.h"
#include "store/population.h"
#include "store/population_units.h"

namespace stats {

struct ProcessingSummary;

// Ends every refusal of the run: the result files stay as the previous run left them.
inline const QString nothingWritten = QStringLiteral(" Nenhum resultado foi gravado.");

// The trees a refused run names; the others are counted.
inline constexpr int refusalsNamed = 50;

// A primary unit of the run: `number` as listed (the keys of calc.mdb "0" and stat.mdb use it),
// `trimmed` (the file name and the keys of calc_am.mdb and calc_fis.mdb use it) and its `file`.
using RunUnit = store::PopulationUnit;

// Refuses a required sampling error that is not a positive number and a population without
// units.
void checkRunArguments(double requiredError, const QStringList& sampleNumbers);

// The units of the run, each checked to name an existing database of its own.
std::vector<RunUnit> checkedUnits(const store::Population& population, const QStringList& numbers);

// The message of a run refused for trees that cannot be accumulated: one tree as its own
// message, several listed one a line.
QString refusalMessage(const QStringList& named, qint64 refused);

// Refuses a run whose trees were all read but that would store an empty forest: trees never
// recalculated (none has a DAP class), or none accumulated.
void checkTreesAccumulated(const ProcessingSummary& summary);

}  // namespace stats

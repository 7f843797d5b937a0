#pragma once

// The sample units of a population: the walk from the headers of Cab_Amostra to the units'
// tree databases that every operation over all units follows (backup, code substitution,
// recalculation, processing, validation listings, reports, the tree tab).

#include <QString>
#include <QStringList>
#include <vector>

#include "store/population.h"

namespace store {

// Why a header names no usable unit file, in the order the walk checks it.
enum class UnitProblem {
    None,
    Empty,      // the header has no number (null or blanks only)
    Unsafe,     // the number cannot name a file inside the folder ("..", "a/b", a control)
    Duplicate,  // an earlier header has the same number, letter case aside: the same file
    Missing,    // no file of that name (letter case aside) in the population folder
};

struct PopulationUnit {
    int header = 0;       // position of the header in Cab_Amostra, from 0
    QString number;       // Número as stored (a null number gives the empty text)
    QString trimmed;      // the number without surrounding blanks: it names the file
    QString file;         // the unit's tree database; empty when the number cannot name a file
    bool exists = false;  // `file` is an existing file
    UnitProblem problem = UnitProblem::None;
    int firstHeader = -1;  // for a duplicate, the position of the header it repeats
    QString problemText;   // the Portuguese reason; empty when there is no problem
};

// The numbers of every header of the population's arboreal.mdb (Número as stored, a null number
// as the empty text), in table order, without a look at the unit files.
QStringList headerNumbers(const Population& population);

// Every header of the population's arboreal.mdb, in table order, with its unit file.
std::vector<PopulationUnit> populationUnits(const Population& population);

// The same walk over numbers already read from the headers (in table order).
std::vector<PopulationUnit> populationUnits(const Population& population,
                                            const QStringList& numbers);

// Why `operation` ("processado", "recalculado") cannot take the unit, in Portuguese: the header
// that names no file, the number that an earlier header already has (its trees would be taken
// twice), or the unit file that does not exist. Empty for a unit without a problem.
QString unitRefusal(const PopulationUnit& unit, const QString& operation);

// The trimmed numbers of the units, in table order.
QStringList trimmedNumbers(const std::vector<PopulationUnit>& units);

}  // namespace store

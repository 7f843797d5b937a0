#pragma once

// "Recalcular": every tree of every sample unit of a population computed again with the
// processing variables of the moment, the species' common names copied from the register, and
// the listing of the codes the register does not hold ("cod.txt").

#include <QString>
#include <QStringList>
#include <functional>

#include "fielddata/processing_variables.h"
#include "host/progress.h"
#include "measures/height_estimation.h"
#include "store/error.h"
#include "store/population.h"

namespace measures {

struct RecalculationProgress {
    std::function<void(const QString& sampleNumber)> unitStarted;  // as each unit's turn comes
    host::ProgressFn units;  // through the units: unit i of n shows i / (n − 1); one unit, 100
    host::ProgressFn trees;  // through the computed trees of the current unit
    // Asked before each unit and before the units replace the old files; true stops the run
    // with RecalculationCancelled, every file left as it was.
    std::function<bool()> cancelled;
};

// The run was stopped by its caller before the files were replaced: nothing changed.
class RecalculationCancelled : public store::Error {
public:
    RecalculationCancelled()
        : store::Error(QStringLiteral("Recálculo cancelado: a população ficou como estava.")) {}
};

struct RecalculationResult {
    QStringList sampleNumbers;  // the headers' numbers, trimmed, in Cab_Amostra order
    QString lastUnitPath;       // database of the last unit (the tree source ends there); or empty
    qint64 trees = 0;           // tree records rewritten
    qint64 unregistered = 0;    // trees whose code the register does not hold (lines of cod.txt)
    EstimateCounts estimated;   // heights estimated by the population's height fits
};

// The title lines of "cod.txt".
QStringList codeListingTitle();

// Recalculates the population in `population` (the text of the population list: every
// path and listing line is built from it) with the variables as the boxes show them.
//
// Before anything is written: the coefficients are read (text that is not a number stops here,
// naming the box), the register and the header list are read, and every header's number is
// checked to name an existing unit database. A number that cannot name a file, or a unit
// whose database is missing, stops the run with a message naming it and nothing is touched.
// Then every unit is rewritten in a copy beside it, and the copies and the new "cod.txt"
// replace the old files together at the end (store::StagedFiles): a failure or a cancel stops
// the run with every file as it was. A unit without trees is no error. Any number of units and of
// trees. The chosen fits of hipsometria.mdb, read before anything is written, give the heights that
// were not measured.
RecalculationResult recalculatePopulation(const store::Population& population,
                                          const fielddata::ProcessingVariables& variables,
                                          double pi, const RecalculationProgress& progress = {});

}  // namespace measures

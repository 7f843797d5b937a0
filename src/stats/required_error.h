#pragma once

// The sampling error (%) by which the sufficiency of the sample is judged, kept with the
// population as its option "erro_requerido" (10 % when it was never chosen). The window's
// processing screen sets it; the batch tool uses it unless "--erro" is given.

#include <QString>

#include "store/population.h"

namespace stats {

inline const QString requiredErrorOption = QStringLiteral("erro_requerido");

// Why `error` cannot be the required error (not above 0 and at most 100); empty when it can.
QString requiredErrorProblem(double error);
// The text a box shows for it ("10", "7,5").
QString requiredErrorText(double error);
// Reads a typed text ("7,5" or "7.5"); throws a store::Error saying what is wrong.
double parseRequiredError(const QString& text);

// The population's required error: the option, or the default when it is not stored. A stored
// value that is not a valid error throws a store::Error naming the option.
double storedRequiredError(const store::Population& population);
// Stores it as the population's option (checked first).
void storeRequiredError(const store::Population& population, double error);

}  // namespace stats

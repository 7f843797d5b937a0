#pragma once

// The commercial selection of `processar` given on the command line: "--diametro-corte D" (the
// minimum cutting diameter in cm, above 0, decimal comma or point) and
// "--qualidades-comerciais LISTA" (qualities 1 to 4, "1,2"). They are kept with the population
// as the variables panel keeps them (options "diametro_corte" and "qualidades_comerciais"),
// before the run that reads them; a run that fails puts back what was stored.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "store/population.h"

namespace lote {

struct CommercialChoice {
    std::optional<QString> cuttingDiameter;  // the option's text ("45.5")
    std::optional<QString> qualities;        // "1,2"
};

// Takes the two options out of `args`; returns ok or the usage status of `command` (message
// on stderr) for a missing or unreadable value.
int takeCommercialChoice(const QString& command, QStringList& args, CommercialChoice& choice);

// Stores the choice in the population while `run` runs, and puts back the options as they
// were when it throws (the exception is passed on). Returns what `run` returned.
int withCommercialChoice(const store::Population& population, const CommercialChoice& choice,
                         const std::function<int()>& run);

}  // namespace lote

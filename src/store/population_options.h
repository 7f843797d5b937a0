#pragma once

// The options of a population beyond the fixed record of its processing variables: the
// choices that later features keep with the population (the finite-population correction, the
// required sampling error, the commercial selection, the wood density and carbon fraction, the
// height-model settings …), one named text each, in var.mdb table "Opcoes" [Nome, Valor].
//
// The table is made by the first write, so that a population made or migrated before it
// existed reads every option as its default and stays unchanged until an option is set. Each
// option is one record, written in a transaction of its own (field data are committed at once).

#include <QString>
#include <optional>

#include "store/population.h"

namespace store {

inline const QString optionsTable = QStringLiteral("Opcoes");

// The stored text of option `name` of the population; nothing when the
// population has no such option (or no options table). Throws an Error when var.mdb cannot
// be opened.
std::optional<QString> populationOption(const Population& population, const QString& name);

// The option's text, or `fallback` when it is not stored.
QString populationOption(const Population& population, const QString& name,
                         const QString& fallback);

// A numeric option: the stored text read with the decimal comma or the point ("0,47" and
// "0.47" are both 0,47); `fallback` when it is not stored. A stored text that is not a number
// throws an Error naming the option.
double populationNumberOption(const Population& population, const QString& name, double fallback);

// A yes/no option, stored as "1" or "0"; `fallback` when it is not stored.
bool populationFlagOption(const Population& population, const QString& name, bool fallback);

// Stores `value` as option `name`, replacing what was there, making the table when needed.
void setPopulationOption(const Population& population, const QString& name, const QString& value);

// Removes option `name` (back to its default); nothing happens when it is not stored.
void removePopulationOption(const Population& population, const QString& name);

}  // namespace store

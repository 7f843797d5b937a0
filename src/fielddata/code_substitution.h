#pragma once

// Replacing one species code by another in the tree records of every sample unit of a
// population (the bulk correction of the species tab).

#include <QString>
#include <QStringList>
#include <functional>

#include "store/population.h"

namespace fielddata {

struct CodeSubstitution {
    QStringList numbers;      // every header's number, trimmed, in Cab_Amostra order
    QStringList withoutFile;  // numbers whose unit has no tree database: skipped, not created
    QString lastPath;         // the database of the last unit processed; empty when none was
    int replaced = 0;         // tree records whose code was replaced
};

// Replaces `from` by `to` in the field Código of every tree of every unit listed in the headers
// of the population's arboreal.mdb, in the headers' order. Codes are compared exactly: letter
// case and blanks count, a null code never matches, and an empty code matches an empty `from`.
// Each unit's database is rewritten in one transaction, so a failure leaves it as it was and
// the units before it changed. `onUnit` is told each number before its unit is processed.
// A number that cannot name a file counts as a unit without a database.
CodeSubstitution substituteCode(const store::Population& population, const QString& from,
                                const QString& to,
                                const std::function<void(const QString& number)>& onUnit = {});

// The message that names the units without a database; empty when every unit had one.
QString missingUnitsMessage(const CodeSubstitution& result);

}  // namespace fielddata

#pragma once

// Copies of the application folder's templates into a population: all of them when it is made,
// and a report template added to the program later, given to an older population when the
// feature that prints it is first used.

#include <QString>

#include "store/population.h"

namespace workspace {

// Copies the template `from` to `to`, writable by the user (the templates may come from a
// read-only installation). Throws a store::Error naming the files when that fails.
void copyTemplate(const QString& from, const QString& to);

// The report template `name` of `appFolder`'s Rel/ copied into the population when it lacks
// it (a population made before the template existed); true when it was copied. A name that is
// a link in the population folder is refused (store::Error); a template missing from the
// application folder copies nothing.
bool provideReportTemplate(const QString& appFolder, const store::Population& population,
                           const QString& name);

}  // namespace workspace

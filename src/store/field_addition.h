#pragma once

// A field that a table of a population file made by an older version of the program lacks,
// added in place: the records it holds receive the field empty (null), as the field of a
// record that was never typed.

#include <QString>

#include "store/database.h"

namespace store {

// Adds `field` (its name and storage rule) to `table` of the database file at `path` when the
// table has no field of that name (matched without regard to letter case); nothing happens
// otherwise. Throws an Error naming the file when the file or the table cannot be changed (a
// symbolic link is refused, as every write inside a population folder).
void provideField(const QString& path, const QString& table, const Column& field);

}  // namespace store

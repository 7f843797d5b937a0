#pragma once

// The record of the phone-form submissions imported into a population, so that each is imported
// once: table "Submissoes_Importadas" of arboreal.mdb [InstanceID, Data], one record per
// submission. Like the record of the imported sheets it lives in the file the import replaces
// together with the unit files, so that the record and the trees are there together or not at
// all; a population made before it has no table, and the first import of an export makes it.

#include <QSet>
#include <QString>
#include <QStringList>

#include "store/database.h"
#include "store/population.h"

namespace store {

// The identities of the submissions imported into the population (none without the table).
QSet<QString> importedSubmissions(const Population& population);

// Adds the identities with the date of their import (in the transaction of the database, when
// one is open), making the table when it is missing.
void recordImportedSubmissions(Database& arboreal, const QStringList& instances,
                               const QString& date);

}  // namespace store

#pragma once

// Population files and tables that later versions of the program added: a file a population
// made before it existed receives at its first use (cubagem.mdb, estoque.mdb …), built from the
// schema text the program holds, and tables made by their first write in a file that lacks them.

#include <QString>

#include "store/database.h"

namespace store {

// Creates the database at `path` from `schema` (the text of its schema/*.sql) when there is no
// file of that name: built under another name and put in place whole, so that the population
// never holds half a file. A name that is a link is left alone (opening it then refuses it).
// Throws an Error naming the file when it cannot be made.
void provideSchemaFile(const QString& path, const char* schema);

// Adds to the database at `path` the tables of `schema` (with their indexes) that it lacks: a
// result file made by a version before a table of it existed. Nothing is written when none is
// missing; the tables are added in one transaction. A link is refused, as every writing is.
// Throws an Error naming the file.
void provideSchemaTables(const QString& path, const char* schema);

// Runs `createSql`, statements of the form CREATE TABLE IF NOT EXISTS … taken from the program's
// own schema texts (never from input). The handle keeps the tables it read when it was opened:
// the new tables are seen by a handle opened afterwards.
void createMissingTables(Database& db, const char* createSql);

// Removes every record of the table (one statement, in the caller's transaction when one is
// open). The name is matched against the file's tables; an unknown table throws an Error.
void clearTable(Database& db, const QString& table);

}  // namespace store

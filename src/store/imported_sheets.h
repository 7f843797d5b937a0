#pragma once

// The record of the field sheets imported into a population, so that a sheet is imported once:
// table "Planilhas_Importadas" of arboreal.mdb [Arquivo, Tamanho, Resumo, Data, Arvores,
// Unidades], one record per import. It lives beside the headers that the import adds, in the
// file the import replaces together with the unit files, so that the record and the trees are
// there together or not at all. A population made before the record existed has no table; the
// first import makes it.

#include <QString>
#include <optional>
#include <vector>

#include "store/database.h"
#include "store/population.h"

namespace store {

struct ImportedSheet {
    QString file;      // the sheet's file name
    qint64 size = 0;   // bytes
    QString digest;    // SHA-256 of the content, in hexadecimal
    QString date;      // local date and time of the import, "2027-01-04 10:21:51"
    qint64 trees = 0;  // trees imported
    qint64 units = 0;  // units that received them
};

// The SHA-256 of the file's content, read in pieces; throws an Error naming the file when it
// cannot be read.
QString fileDigest(const QString& path);

// The sheets recorded in this arboreal.mdb, in import order (none without the table).
std::vector<ImportedSheet> importedSheets(Database& arboreal);
std::vector<ImportedSheet> importedSheets(const Population& population);

// The latest import of a sheet with this content, if any.
std::optional<ImportedSheet> earlierImport(const std::vector<ImportedSheet>& sheets,
                                           const QString& digest);

// Adds the record (in the transaction of the database, when one is open), making the table
// when it is missing.
void recordImportedSheet(Database& arboreal, const ImportedSheet& sheet);

// "dd/MM/yyyy às hh:mm" of a recorded date, as messages give it.
QString importDateText(const QString& date);

// The Portuguese lines listing the sheets, as `validar` prints them and the window shows them.
QString importedSheetsText(const std::vector<ImportedSheet>& sheets);

}  // namespace store

#pragma once

// "&Arquivo" › "&Importar": "População antiga (.mdb)…" migrates a population kept by an older
// installation in the Jet format into a new population, which is then chosen; "Planilha de
// campo (.csv)…" imports a field sheet of trees into the chosen population ("Planilhas já
// importadas…" lists the record of the sheets imported into it). Both run on a
// worker thread with a progress dialog and end with their summary, or their errors, in a
// dialog whose text can be copied.

#include <QString>
#include <functional>

#include "fielddata/sheet_import.h"

namespace app {

class TaskWindow;

// Adds the submenu to "&Arquivo" and gives its items their operations.
void installImportMenu(TaskWindow& window);

// The operations once the folder or the files have been chosen (the choosers are Qt's file
// dialogs). The sheet goes to the chosen population, with the options asked for (replacing
// the trees of the units it names, a register sheet of species).
void migrateLegacyPopulation(TaskWindow& window, const QString& sourceFolder);
// `notes` are lines added to the summary.
// Imports a phone-form export (ODK Central's .zip, KoboToolbox's .xlsx) into the chosen
// population in the background; the summary, or the failure, goes to a text dialog.
void importPhoneExport(TaskWindow& window, const QString& exportPath);

void importFieldSheet(TaskWindow& window, const QString& sheetPath,
                      const fielddata::SheetImportOptions& options, const QString& notes = {});
// The questions before a sheet's import, then the import: whether to import again a sheet whose
// content was imported before (Não, the default, imports nothing), whether to replace the trees of
// the units it cites (asked only where they hold trees, with their count; No keeps them, Cancel
// imports nothing), and whether to add species from a register sheet, which
// `chooseSpeciesSheet` gives (empty: none chosen, the trees are imported without it).
void askAndImportFieldSheet(TaskWindow& window, const QString& sheetPath,
                            const std::function<QString()>& chooseSpeciesSheet);

}  // namespace app

#pragma once

// "&Arquivo" › "&Importar": "População antiga (.mdb)…" migrates a population kept by an older
// installation in the Jet format into a new population, which is then chosen; "Planilha de
// campo (.csv)…" imports a field sheet of trees into the chosen population. Both run on a
// worker thread with a progress dialog and end with their summary, or their errors, in a
// dialog whose text can be copied.

#include <QString>

#include "fielddata/sheet_import.h"

namespace app {

class MainWindow;

// Adds the submenu to "&Arquivo" and gives its items their operations.
void installImportMenu(MainWindow& window);

// The operations once the folder or the files have been chosen (the choosers are Qt's file
// dialogs). The sheet goes to the chosen population, with the options asked for (replacing
// the trees of the units it names, a register sheet of species).
void migrateLegacyPopulation(MainWindow& window, const QString& sourceFolder);
void importFieldSheet(MainWindow& window, const QString& sheetPath,
                      const fielddata::SheetImportOptions& options);

}  // namespace app

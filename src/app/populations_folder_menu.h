#pragma once

// "&Arquivo" › "Pas&ta das populações…": the folder where the populations are listed and
// created, chosen in a folder dialog and remembered for the user (QSettings, the same setting
// that inventario-lote reads); the population list is then read again from it.

#include <QString>

namespace app {

class TaskWindow;

// The object names of the item and of its dialog.
inline const QString populationsFolderItemName = QStringLiteral("Pasta_Populacoes");
inline const QString populationsFolderDialogName = QStringLiteral("Dlg_Pasta_Populacoes");

// Adds the item to "&Arquivo", after "&População".
void installPopulationsFolderMenu(TaskWindow& window);

// Makes `folder` the populations folder: made when it does not exist, remembered, and the
// population list read again from it (the list's text is the prompt again, as after
// "&Selecionar"). Throws a store::Error when the folder cannot be made or written.
void usePopulationsFolder(TaskWindow& window, const QString& folder);

}  // namespace app

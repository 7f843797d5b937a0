#pragma once

// "&Arquivo" › "Exportar &mapa (GeoPackage)…": the map of the chosen population's clusters as
// a GeoPackage for QGIS, its name chosen in a save dialog; then a message saying how many units
// are on the map and which were left out and why. Disabled while no population is chosen.

#include <QString>

namespace app {

class TaskWindow;

// The object names of the item and of its save dialog.
inline const QString mapExportItemName = QStringLiteral("Exportar_Mapa");
inline const QString mapExportDialogName = QStringLiteral("Dlg_Exportar_Mapa");

// Adds the item to "&Arquivo", after "&Exportar planilha…" when it is there.
void installMapExportMenu(TaskWindow& window);

// The dialog, the export and the message.
void exportClusterMap(TaskWindow& window);

}  // namespace app

#pragma once

// "&Arquivo" › "&Exportar planilha…": the results and field data of the chosen population for
// spreadsheets, as an XLSX workbook or as CSV files in a folder, chosen in a save dialog; then a
// message naming what was written. The item is disabled while no population is chosen.

#include <QString>

namespace app {

class TaskWindow;

// The object name of the item and of its save dialog.
inline const QString exportItemName = QStringLiteral("Exportar_Planilha");
inline const QString exportDialogName = QStringLiteral("Dlg_Exportar");

// The two choices of the dialog's type list.
inline const QString xlsxFilter = QStringLiteral("Pasta de trabalho XLSX (*.xlsx)");
inline const QString csvFilter = QStringLiteral("Arquivos CSV, um por planilha, numa pasta (*)");

// Adds the item to "&Arquivo" and gives it its operation.
void installExportMenu(TaskWindow& window);

// The dialog, the export and the message.
void exportSpreadsheet(TaskWindow& window);

}  // namespace app

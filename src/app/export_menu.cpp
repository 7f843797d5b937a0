#include "app/export_menu.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QProgressDialog>

#include "app/task_window.h"
#include "export/population_export.h"
#include "ui/wait_cursor.h"

namespace app {

void installExportMenu(TaskWindow& window) {
    QMenu* fileMenu = window.menus().file;
    Q_ASSERT(fileMenu);
    QAction* item = fileMenu->addAction(QStringLiteral("&Exportar planilha…"));
    item->setObjectName(exportItemName);
    item->setEnabled(false);
    // The population can be chosen or given up in several ways ("&Selecionar" clears it): the
    // item follows the choice whenever the menu opens.
    QObject::connect(fileMenu, &QMenu::aboutToShow, item,
                     [item, &window] { item->setEnabled(window.state().populationChosen()); });
    QObject::connect(&window, &TaskWindow::populationChosen, item,
                     [item] { item->setEnabled(true); });
    QObject::connect(item, &QAction::triggered, &window,
                     [&window] { window.guarded([&window] { exportSpreadsheet(window); }); });
}

void exportSpreadsheet(TaskWindow& window) {
    if (!window.requirePopulation()) return;
    const store::Population population = window.state().population;
    const QString name = QFileInfo(QDir::cleanPath(population.folder())).fileName();

    QFileDialog dialog(&window, QStringLiteral("Exportar planilha"));
    dialog.setObjectName(exportDialogName);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({xlsxFilter, csvFilter});
    dialog.setDirectory(QFileInfo(QDir::cleanPath(population.folder())).absolutePath());
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    dialog.selectFile(name + QStringLiteral(".xlsx"));
    // CSV goes to a folder of its own, named like the workbook without its suffix.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog, &name](const QString& filter) {
                         const bool csv = filter == csvFilter;
                         dialog.setDefaultSuffix(csv ? QString() : QStringLiteral("xlsx"));
                         dialog.selectFile(csv ? name + QStringLiteral("_planilhas")
                                               : name + QStringLiteral(".xlsx"));
                     });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString target = dialog.selectedFiles().constFirst();
    const spreadsheet::Format format = dialog.selectedNameFilter() == csvFilter
                                           ? spreadsheet::Format::Csv
                                           : spreadsheet::Format::Xlsx;

    ui::WaitCursor wait;
    // The trees of a large population take a while: a bar shows how far the export is.
    QProgressDialog bar(QStringLiteral("Exportando as planilhas…"), QString(), 0, 100, &window);
    bar.setObjectName(QStringLiteral("Prg_Exportar"));
    bar.setWindowTitle(QStringLiteral("Exportar planilha"));
    bar.setWindowModality(Qt::WindowModal);
    bar.setCancelButton(nullptr);
    bar.setMinimumDuration(500);
    const spreadsheet::ExportResult result = spreadsheet::exportPopulation(
        population, format, target, [&bar](int percent) { bar.setValue(percent); });
    bar.reset();
    wait.restore();
    window.prompter().message(QStringLiteral("Exportar planilha"),
                              spreadsheet::exportMessage(result),
                              host::Prompter::Icon::Information);
}

}  // namespace app

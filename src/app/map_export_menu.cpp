#include "app/map_export_menu.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>

#include "app/export_menu.h"
#include "app/task_window.h"
#include "export/geopackage_export.h"
#include "ui/wait_cursor.h"

namespace app {

void installMapExportMenu(TaskWindow& window) {
    QMenu* fileMenu = window.menus().file;
    Q_ASSERT(fileMenu);
    auto* item = new QAction(QStringLiteral("Exportar &mapa (GeoPackage)…"), fileMenu);
    item->setObjectName(mapExportItemName);
    item->setEnabled(false);
    const QList<QAction*> items = fileMenu->actions();
    const qsizetype at = items.indexOf(window.action(exportItemName));
    fileMenu->insertAction(at >= 0 && at + 1 < items.size() ? items[at + 1] : nullptr, item);
    // As "&Exportar planilha…": the item follows the choice of a population.
    QObject::connect(fileMenu, &QMenu::aboutToShow, item,
                     [item, &window] { item->setEnabled(window.state().populationChosen()); });
    QObject::connect(&window, &TaskWindow::populationChosen, item,
                     [item] { item->setEnabled(true); });
    QObject::connect(item, &QAction::triggered, &window,
                     [&window] { window.guarded([&window] { exportClusterMap(window); }); });
}

void exportClusterMap(TaskWindow& window) {
    if (!window.requirePopulation()) return;
    const store::Population population = window.state().population;
    const QFileInfo folder(QDir::cleanPath(population.folder()));

    QFileDialog dialog(&window, QStringLiteral("Exportar mapa"));
    dialog.setObjectName(mapExportDialogName);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({QStringLiteral("GeoPackage (*.gpkg)")});
    dialog.setDefaultSuffix(QStringLiteral("gpkg"));
    dialog.setDirectory(folder.absolutePath());
    dialog.selectFile(folder.fileName() + QStringLiteral(".gpkg"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString target = dialog.selectedFiles().constFirst();

    ui::WaitCursor wait;
    const geo::MapExportResult result = geo::exportMap(population, target);
    wait.restore();
    window.prompter().message(QStringLiteral("Exportar mapa"), geo::mapExportMessage(result),
                              result.leftOut.isEmpty() ? host::Prompter::Icon::Information
                                                       : host::Prompter::Icon::Warning);
}

}  // namespace app

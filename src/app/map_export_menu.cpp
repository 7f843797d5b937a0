#include "app/map_export_menu.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>

#include "app/export_menu.h"
#include "app/main_window.h"
#include "export/geopackage_export.h"
#include "ui/wait_cursor.h"

namespace app {

void installMapExportMenu(MainWindow& window) {
    QMenu* arquivo = window.menu(QStringLiteral("Arquivo"));
    Q_ASSERT(arquivo);
    auto* item = new QAction(QStringLiteral("Exportar &mapa (GeoPackage)…"), arquivo);
    item->setObjectName(mapExportItemName);
    item->setEnabled(false);
    const QList<QAction*> items = arquivo->actions();
    const qsizetype at = items.indexOf(window.action(exportItemName));
    arquivo->insertAction(at >= 0 && at + 1 < items.size() ? items[at + 1] : nullptr, item);
    // As "&Exportar planilha…": the item follows the choice of a population.
    QObject::connect(arquivo, &QMenu::aboutToShow, item,
                     [item, &window] { item->setEnabled(window.state().populationChosen()); });
    QObject::connect(&window, &MainWindow::populationChosen, item,
                     [item] { item->setEnabled(true); });
    QObject::connect(item, &QAction::triggered, &window,
                     [&window] { window.guarded([&window] { exportClusterMap(window); }); });
}

void exportClusterMap(MainWindow& window) {
    if (!window.requirePopulation()) return;
    const QString population = window.state().population;
    const QFileInfo folder(QDir::cleanPath(population));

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

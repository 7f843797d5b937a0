#include "app/populations_folder_menu.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>

#include "app/task_window.h"
#include "workspace/program_folders.h"

namespace app {

namespace {

void choosePopulationsFolder(TaskWindow& window) {
    const QString current = window.state().populationsFolder;
    QFileDialog dialog(&window, QStringLiteral("Pasta das populações"));
    dialog.setObjectName(populationsFolderDialogName);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // The folder in use, or the nearest folder above it that exists.
    QString start = current;
    while (!start.isEmpty() && !QFileInfo(start).isDir()) {
        const QString up = QFileInfo(start).absolutePath();
        if (up == start) break;
        start = up;
    }
    dialog.setDirectory(QFileInfo(start).isDir() ? start : QDir::homePath());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    usePopulationsFolder(window, dialog.selectedFiles().constFirst());
}

}  // namespace

void usePopulationsFolder(TaskWindow& window, const QString& folder) {
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    workspace::preparePopulationsFolder(path);
    workspace::rememberPopulationsFolder(path);
    window.state().populationsFolder = path;
    window.listPopulations();
}

void installPopulationsFolderMenu(TaskWindow& window) {
    QMenu* fileMenu = window.menus().file;
    QMenu* populationMenu = window.menus().population;
    Q_ASSERT(fileMenu && populationMenu);
    auto* item = new QAction(QStringLiteral("Pas&ta das populações…"), fileMenu);
    item->setObjectName(populationsFolderItemName);
    const QList<QAction*> items = fileMenu->actions();
    const qsizetype at = items.indexOf(populationMenu->menuAction());
    fileMenu->insertAction(at >= 0 && at + 1 < items.size() ? items[at + 1] : nullptr, item);
    QObject::connect(item, &QAction::triggered, &window,
                     [&window] { window.guarded([&window] { choosePopulationsFolder(window); }); });
}

}  // namespace app

#include "app/populations_folder_menu.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>

#include "app/main_window.h"
#include "workspace/program_folders.h"

namespace app {

namespace {

void choosePopulationsFolder(MainWindow& window) {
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

void usePopulationsFolder(MainWindow& window, const QString& folder) {
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    workspace::preparePopulationsFolder(path);
    workspace::rememberPopulationsFolder(path);
    window.state().populationsFolder = path;
    window.listPopulations();
}

void installPopulationsFolderMenu(MainWindow& window) {
    QMenu* arquivo = window.menu(QStringLiteral("Arquivo"));
    QMenu* populacao = window.menu(QStringLiteral("População"));
    Q_ASSERT(arquivo && populacao);
    auto* item = new QAction(QStringLiteral("Pas&ta das populações…"), arquivo);
    item->setObjectName(populationsFolderItemName);
    const QList<QAction*> items = arquivo->actions();
    const qsizetype at = items.indexOf(populacao->menuAction());
    arquivo->insertAction(at >= 0 && at + 1 < items.size() ? items[at + 1] : nullptr, item);
    QObject::connect(item, &QAction::triggered, &window,
                     [&window] { window.guarded([&window] { choosePopulationsFolder(window); }); });
}

}  // namespace app

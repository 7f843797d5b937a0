#include "app/backup_menu.h"

#include "app/main_window.h"
#include "ui/wait_cursor.h"
#include "workspace/backup.h"

namespace app {

void installBackupMenu(MainWindow& window) {
    window.enableAction(QStringLiteral("Compact"), [&window] { backUpPopulation(window); });
}

void backUpPopulation(MainWindow& window) {
    if (!window.requirePopulation()) return;
    ui::WaitCursor wait;
    const ui::AppState& state = window.state();
    workspace::startBackup(state.appFolder, state.population, window.launcher());
}

}  // namespace app

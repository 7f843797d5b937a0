#include "app/backup_menu.h"

#include "app/task_window.h"
#include "ui/backup_progress_window.h"
#include "ui/wait_cursor.h"
#include "workspace/backup.h"

namespace app {

void installBackupMenu(TaskWindow& window) {
    window.enableAction(QStringLiteral("Compact"), [&window] { backUpPopulation(window); });
}

void backUpPopulation(TaskWindow& window) {
    if (!window.requirePopulation()) return;
    auto* progress = window.findChild<ui::BackupProgressWindow*>();
    if (progress && progress->running()) {
        // One backup at a time: the one running is shown again.
        progress->show();
        progress->raise();
        return;
    }
    const ui::AppState& state = window.state();
    workspace::BackupCommand command;
    {
        ui::WaitCursor wait;
        command = workspace::prepareBackup(state.appFolder, state.population);
    }
    if (!progress) progress = new ui::BackupProgressWindow(&window);
    progress->show();
    progress->raise();
    progress->start(command, workspace::backupFolder(state.population));
}

}  // namespace app

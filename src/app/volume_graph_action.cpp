#include "app/volume_graph_action.h"

#include <QPushButton>
#include <QTabWidget>

#include "app/header_source.h"
#include "app/task_window.h"
#include "reports/volume_graph_source.h"
#include "store/error.h"
#include "ui/tree_tab_panel.h"
#include "ui/volume_graph_panel.h"
#include "ui/wait_cursor.h"

namespace app {

void installVolumeGraph(TaskWindow& window, ui::VolumeGraphPanel& panel) {
    QObject::connect(&panel, &ui::VolumeGraphPanel::closed, &window, [&window] {
        window.panels().records->show();
        window.panels().records->raise();
    });
    QObject::connect(&panel, &ui::VolumeGraphPanel::failed, &window,
                     [&window](const QString& message) { window.showError(message); });
    ui::TreeTabPanel* trees = window.panels().trees;
    trees->graphButton()->setEnabled(true);
    QObject::connect(trees, &ui::TreeTabPanel::graphRequested, &window, [&window, &panel] {
        window.guarded([&] { drawVolumeGraph(window, panel); });
    });
}

void drawVolumeGraph(TaskWindow& window, ui::VolumeGraphPanel& panel) {
    ui::AppState& state = window.state();
    if (!window.requirePopulation()) return;
    if (!state.trees.isOpen())
        throw store::Error(QStringLiteral(
            "Nenhuma unidade amostral está aberta: abra a aba \"Unidade Amostral\" primeiro."));
    ui::WaitCursor wait;
    // The trees are read first, so that a unit that cannot be read leaves the panels as they
    // were. The unit drawn is the one whose trees Data2 holds; the title names its file.
    const auto bars = reports::accumulateBars(reports::readStakeTrees(state.trees));
    panel.hide();
    refreshHeaderSource(state);
    panel.clear();
    panel.draw(bars, state.trees.databasePath());
    window.showTask(WindowTask::VolumeGraph);
}

}  // namespace app

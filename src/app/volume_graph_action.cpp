#include "app/volume_graph_action.h"

#include <QPushButton>

#include "app/header_source.h"
#include "app/main_window.h"
#include "reports/volume_graph_source.h"
#include "store/error.h"
#include "ui/volume_graph_panel.h"
#include "ui/wait_cursor.h"

namespace app {

void installVolumeGraph(MainWindow& window, ui::VolumeGraphPanel& panel) {
    QObject::connect(&panel, &ui::VolumeGraphPanel::closed, &window,
                     [&window] { window.showPanel(QStringLiteral("Fichario")); });
    QObject::connect(&panel, &ui::VolumeGraphPanel::failed, &window,
                     [&window](const QString& message) { window.showError(message); });
    if (auto* button = window.findChild<QPushButton*>(QStringLiteral("Cmd_Graf_Vol"))) {
        button->setEnabled(true);
        QObject::connect(button, &QPushButton::clicked, &window, [&window, &panel] {
            window.guarded([&] { drawVolumeGraph(window, panel); });
        });
    }
}

void drawVolumeGraph(MainWindow& window, ui::VolumeGraphPanel& panel) {
    ui::AppState& state = window.state();
    if (!window.requirePopulation()) return;
    if (!state.trees.isOpen())
        throw store::Error(QStringLiteral(
            "Nenhuma unidade amostral está aberta: abra a aba \"Unidade Amostral\" primeiro."));
    ui::WaitCursor wait;
    // The trees are read first, so that a unit that cannot be read leaves the panels as they
    // were. The unit drawn is the one whose trees Data2 holds; the title names its file.
    const auto bars = reports::accumulateBars(reports::readStakeTrees(state.trees));
    window.hidePanels({"Pn_Graf_Vol"});
    refreshHeaderSource(state);
    window.hidePanels({"SSPanel2", "Variáveis", "Fichario", "Fisionomias"});
    panel.clear();
    panel.draw(bars, state.trees.databasePath());
    window.showPanel(QStringLiteral("Pn_Graf_Vol"));
}

}  // namespace app

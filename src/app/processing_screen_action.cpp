#include "app/processing_screen_action.h"

#include <vector>

#include "app/main_window.h"
#include "app/report_menu.h"
#include "ui/processing_panel.h"
#include "ui/wait_cursor.h"

namespace app {

void installProcessingScreen(MainWindow& window, ui::ProcessingPanel& panel,
                             ui::SinkFactory sinks) {
    window.enableAction(QStringLiteral("Vol_Freq"), [&window, &panel] {
        if (!window.requirePopulation()) return;
        window.hidePanels({"Pn_Graf_Vol", "SSPanel2", "Variáveis", "Fichario", "Frame1"});
        {
            ui::WaitCursor wait;
            panel.open();
        }
        window.showPanel(QStringLiteral("Stat_Bacia"));
    });
    panel.setShowLeftOut([&window](const QString& text) {
        window.prompter().message(QStringLiteral("Processamento"), text,
                                  host::Prompter::Icon::Information);
    });
    panel.setPrintReports([&window, sinks](const QList<int>& ticked) {
        const std::unique_ptr<reports::ReportSink> sink = sinks(&window);
        printProcessingReports(window, std::vector<int>(ticked.begin(), ticked.end()), *sink);
    });
}

}  // namespace app

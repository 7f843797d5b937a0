#include "app/processing_screen_action.h"

#include <vector>

#include "app/report_menu.h"
#include "app/task_window.h"
#include "ui/processing_panel.h"
#include "ui/wait_cursor.h"

namespace app {

void installProcessingScreen(TaskWindow& window, ui::ProcessingPanel& panel,
                             ui::SinkFactory sinks) {
    window.enableAction(QStringLiteral("Vol_Freq"), [&window, &panel] {
        if (!window.requirePopulation()) return;
        // The other panels go before the units are read; the screen shows once they are.
        window.showTask(WindowTask::Report);
        {
            ui::WaitCursor wait;
            panel.open();
        }
        window.showTask(WindowTask::Processing);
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

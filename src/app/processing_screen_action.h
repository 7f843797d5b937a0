#pragma once

// The item "&Volume, Frequência e Área Basal" (Vol_Freq) of "&Relatórios" and the processing
// screen Stat_Bacia it opens.

#include "ui/report_preview_panel.h"

namespace ui {
class ProcessingPanel;
}

namespace app {

class TaskWindow;

// Vol_Freq opens the screen (the other task panels hidden, the units listed and captured, the
// heading line written); a run prints the ticked reports into the sinks that `sinks` makes.
void installProcessingScreen(TaskWindow& window, ui::ProcessingPanel& panel,
                             ui::SinkFactory sinks = ui::previewSinkFactory());

}  // namespace app

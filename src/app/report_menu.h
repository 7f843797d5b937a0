#pragma once

// The reports of the window: the items "&Variáveis", "Cabeçalhos das &Amostras", "&Dados de
// Campo", "&Espécies Florestais" and "Estrutura da &Floresta" (phytosociology, diameter
// distribution, sample sufficiency) of "&Relatórios", and the processing reports printed at the
// end of a processing run. Every report opens in a print preview.

#include <vector>

#include "ui/report_preview_panel.h"

namespace ui {
class ProcessingPanel;
}

namespace app {

class TaskWindow;

// Gives the seven items their operations and enables them. `sinks` makes the sink of each run
// (the print preview; tests give one that records).
void installReportMenu(TaskWindow& window, ui::SinkFactory sinks = ui::previewSinkFactory());

void printVariables(TaskWindow& window, reports::ReportSink& sink);  // "&Variáveis"
void printHeaders(TaskWindow& window, reports::ReportSink& sink);    // "Cabeçalhos das &Amostras"
void printSpecies(TaskWindow& window, reports::ReportSink& sink);    // "&Espécies Florestais"
void chooseSample(TaskWindow& window);                               // "&Dados de Campo"
// Rel_Fito, Rel_Dist, Rel_Suf: a report of the forest structure ("fitossociologia.rpt", …).
void printStructure(TaskWindow& window, const QString& templateName, reports::ReportSink& sink);

// The end of every processing run of the screen: its ticked reports, then the beep.
void installProcessingReports(TaskWindow& window, ui::ProcessingPanel& screen,
                              ui::SinkFactory sinks = ui::previewSinkFactory());

// The reports of the processing screen's ticked boxes in the order of their n, each failure
// shown while the others go on, then the beep.
void printProcessingReports(TaskWindow& window, const std::vector<int>& ticked,
                            reports::ReportSink& sink);

}  // namespace app

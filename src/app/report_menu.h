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

void printVariables(TaskWindow& window, reports::ReportSink& sink);  // Rel_Var_Click
void printHeaders(TaskWindow& window, reports::ReportSink& sink);    // Cad_Amo_Click
void printSpecies(TaskWindow& window, reports::ReportSink& sink);    // Cad_Esp_Click
void chooseSample(TaskWindow& window);                               // Dad_Amo_Click
// Rel_Fito, Rel_Dist, Rel_Suf: a report of the forest structure ("fitossociologia.rpt", …).
void printStructure(TaskWindow& window, const QString& templateName, reports::ReportSink& sink);

// The end of every processing run of the screen: its ticked reports, then the beep.
void installProcessingReports(TaskWindow& window, ui::ProcessingPanel& screen,
                              ui::SinkFactory sinks = ui::previewSinkFactory());

// Relat_Proc: the reports of the ticked boxes Rel_Debug(n) in the order of n, each failure
// shown while the others go on, then the beep.
void printProcessingReports(TaskWindow& window, const std::vector<int>& ticked,
                            reports::ReportSink& sink);

}  // namespace app

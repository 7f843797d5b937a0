#include "app/report_menu.h"

#include <QApplication>

#include "app/task_window.h"
#include "reports/menu_reports.h"
#include "reports/processing_reports.h"
#include "ui/processing_panel.h"
#include "ui/sample_chooser_panel.h"
#include "ui/template_chooser_panel.h"
#include "ui/wait_cursor.h"

namespace app {

namespace {

// The panels a menu report hides before it runs.
void hideForReport(TaskWindow& window) {
    window.showTask(WindowTask::Report);
}

}  // namespace

void installReportMenu(TaskWindow& window, ui::SinkFactory sinks) {
    auto with = [&window, sinks](void (*print)(TaskWindow&, reports::ReportSink&)) {
        return [&window, sinks, print] {
            if (!window.requirePopulation()) return;
            const std::unique_ptr<reports::ReportSink> sink = sinks(&window);
            print(window, *sink);
        };
    };
    window.enableAction(QStringLiteral("Rel_Var"), with(printVariables));
    window.enableAction(QStringLiteral("Cad_Amo"), with(printHeaders));
    window.enableAction(QStringLiteral("Cad_Esp"), with(printSpecies));
    for (const auto& [item, name] : {std::pair{"Rel_Fito", "fitossociologia.rpt"},
                                     {"Rel_Dist", "distribuicao.rpt"},
                                     {"Rel_Suf", "suficiencia.rpt"},
                                     {"Rel_Estratos", "estratos.rpt"},
                                     {"Rel_Carbono", "carbono.rpt"}})
        window.enableAction(QString::fromUtf8(item),
                            [&window, sinks, name = QString::fromUtf8(name)] {
                                if (!window.requirePopulation()) return;
                                const std::unique_ptr<reports::ReportSink> sink = sinks(&window);
                                printStructure(window, name, *sink);
                            });
    window.enableAction(QStringLiteral("Outros_Rel"), [&window, sinks] {
        if (!window.requirePopulation()) return;
        const QString name = ui::chooseTemplate(&window, window.state().population);
        if (name.isEmpty()) return;
        if (name.compare(QStringLiteral("amostra.rpt"), Qt::CaseInsensitive) == 0) {
            chooseSample(window);  // the field data of one unit, chosen as "&Dados de Campo" does
            return;
        }
        hideForReport(window);
        const std::unique_ptr<reports::ReportSink> sink = sinks(&window);
        ui::WaitCursor wait;
        reports::printTemplate(window.state().population, name, {}, *sink);
    });
    window.enableAction(QStringLiteral("Dad_Amo"), [&window] {
        if (window.requirePopulation()) chooseSample(window);
    });
    window.panels().sampleChooser->setSinkFactory(sinks);
}

void installProcessingReports(TaskWindow& window, ui::ProcessingPanel& screen,
                              ui::SinkFactory sinks) {
    screen.setPrintReports([&window, sinks](const QList<int>& ticked) {
        const std::unique_ptr<reports::ReportSink> sink = sinks(&window);
        printProcessingReports(window, std::vector<int>(ticked.begin(), ticked.end()), *sink);
    });
}

void printVariables(TaskWindow& window, reports::ReportSink& sink) {
    hideForReport(window);
    ui::WaitCursor wait;
    reports::printVariablesReport(window.state().population, window.state().variables, sink);
}

void printHeaders(TaskWindow& window, reports::ReportSink& sink) {
    hideForReport(window);
    ui::WaitCursor wait;
    reports::printHeadersReport(window.state().population, window.state().headers, sink);
}

void printSpecies(TaskWindow& window, reports::ReportSink& sink) {
    hideForReport(window);
    ui::WaitCursor wait;
    reports::printSpeciesReport(window.state().population, window.state().speciesRegister, sink);
}

void printStructure(TaskWindow& window, const QString& templateName, reports::ReportSink& sink) {
    hideForReport(window);
    ui::WaitCursor wait;
    reports::printStructureReport(window.state().population, templateName, sink);
}

void chooseSample(TaskWindow& window) {
    window.panels().sampleChooser->fill();
    window.showTask(WindowTask::SampleChooser);
}

void printProcessingReports(TaskWindow& window, const std::vector<int>& ticked,
                            reports::ReportSink& sink) {
    ui::AppState& state = window.state();
    reports::ProcessingReportHooks hooks;
    hooks.refreshTitle = [&state] { state.reportHeading.refresh(); };
    hooks.refreshSource = [&state](int n) { state.results[n].refresh(); };
    hooks.beep = [] { QApplication::beep(); };
    hooks.problem = [&window](const QString& message) { window.showError(message); };
    reports::printProcessingReports(state.population, ticked, sink, hooks);
}

}  // namespace app

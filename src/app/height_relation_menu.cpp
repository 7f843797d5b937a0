#include "app/height_relation_menu.h"

#include <QAction>
#include <QMenu>

#include "app/task_window.h"
#include "measures/recalculation.h"
#include "measures/unit_calculation.h"
#include "ui/app_state.h"
#include "ui/background_work.h"
#include "ui/height_relation_window.h"
#include "ui/variables_panel.h"
#include "workspace/template_copy.h"

namespace app {

namespace {

// Stores the fits (none: removed) and recalculates every unit on a worker thread, with the
// variables as the panel shows them; the tree source lets its unit go meanwhile and is pointed
// at it again afterwards.
void applyHeightFits(TaskWindow& window, QWidget* over, const store::HeightFits& fits) {
    ui::AppState& state = window.state();
    ui::VariablesPanel* panel = window.panels().variables;
    const fielddata::VariablesText variables =
        panel ? panel->currentTexts() : fielddata::storedVariables(state.population);
    measures::measureSettings(fielddata::processingVariables(variables),
                              state.pi);  // a coefficient that is no number stops here
    store::writeHeightFits(state.population, fits);
    // A population made before the report existed receives it.
    workspace::provideReportTemplate(state.appFolder, state.population,
                                     QStringLiteral("hipsometria.rpt"));

    const QString path = state.trees.databasePath();
    const QString table = state.trees.tableName();
    const bool open = state.trees.isOpen();
    state.trees.close();
    const auto reopen = [&] {
        if (!open) return;
        state.trees.point(path, table);
        state.trees.refresh();
    };
    measures::RecalculationResult result;
    const store::Population population = state.population;
    const double pi = state.pi;
    try {
        ui::runInBackground(over, QStringLiteral("Recalculando a população"),
                            [&](const host::ProgressFn& progress) {
                                measures::RecalculationProgress p;
                                p.units = progress;
                                result = measures::recalculatePopulation(
                                    population, fielddata::processingVariables(variables), pi, p);
                            });
    } catch (...) {
        reopen();
        throw;
    }
    reopen();
    window.prompter().message(QStringLiteral("Relação hipsométrica"),
                              QStringLiteral("%1 unidades amostrais e %2 árvores recalculadas; %3.")
                                  .arg(result.sampleNumbers.size())
                                  .arg(result.trees)
                                  .arg(measures::estimateSummary(result.estimated)),
                              host::Prompter::Icon::Information);
}

void openHeightRelation(TaskWindow& window) {
    if (!window.requirePopulation()) return;
    ui::HeightRelationWindow* dialog = nullptr;
    ui::HeightRelationWindow shown(
        window.state().population, window.state().pi, window.prompter(),
        [&window, &dialog](const store::HeightFits& fits) {
            applyHeightFits(window, dialog, fits);
        },
        &window);
    dialog = &shown;
    shown.exec();
}

}  // namespace

void installHeightRelationMenu(TaskWindow& window) {
    QMenu* variablesMenu = window.menus().variables;
    Q_ASSERT(variablesMenu);
    QAction* item = variablesMenu->addAction(QStringLiteral("Relação &hipsométrica…"));
    item->setObjectName(QStringLiteral("Var_Hipsometria"));
    item->setEnabled(false);
    QObject::connect(variablesMenu, &QMenu::aboutToShow, item,
                     [item, &window] { item->setEnabled(window.state().populationChosen()); });
    QObject::connect(&window, &TaskWindow::populationChosen, item,
                     [item] { item->setEnabled(true); });
    QObject::connect(item, &QAction::triggered, &window,
                     [&window] { window.guarded([&window] { openHeightRelation(window); }); });
}

}  // namespace app

#include "app/tree_measures_action.h"

#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

#include "app/header_source.h"
#include "app/task_window.h"
#include "fielddata/number_parse.h"
#include "measures/recalculation.h"
#include "measures/unit_calculation.h"
#include "store/error.h"
#include "ui/app_state.h"
#include "ui/cancellable_work.h"
#include "ui/status_message.h"
#include "ui/tree_tab_panel.h"
#include "ui/variables_panel.h"
#include "ui/wait_cursor.h"

namespace app {

namespace {

// Runs `f` when the scope ends, also when it ends by an error.
template <typename F>
class Finally {
public:
    explicit Finally(F f) : f_(std::move(f)) {}
    // A destructor must not let an exception out, or the program terminates, so f_ must not throw.
    // Copying is deleted below so that the action runs once.
    ~Finally() { f_(); }
    Finally(const Finally&) = delete;
    Finally& operator=(const Finally&) = delete;

private:
    F f_;
};

// Accepts null, so the callers can report progress even when there is no tree tab or it has no
// such bar.
void setBar(QProgressBar* bar, int percent) {
    if (bar) bar->setValue(percent);
}

}  // namespace

void calculateOpenUnit(ui::AppState& state, ui::TreeTabPanel& trees,
                       const fielddata::VariablesText& variables) {
    if (!state.trees.isOpen())
        throw store::Error(QStringLiteral(
            "Nenhuma unidade amostral está aberta: abra a aba \"Unidade Amostral\" primeiro."));
    QProgressBar* bar = trees.calculationProgress();
    ui::WaitCursor wait;
    trees.showCalculation(true);
    Finally restore([&] { trees.showCalculation(false); });
    const measures::MeasureSettings settings =
        measures::measureSettings(fielddata::processingVariables(variables), state.pi);
    measures::calculateUnit(state.trees, settings, [bar](int p) { setBar(bar, p); });
}

void recalculateAll(ui::AppState& state, ui::VariablesPanel& panel, ui::TreeTabPanel* trees) {
    if (!state.populationChosen()) throw store::Error(QStringLiteral("Selecione uma População"));
    const fielddata::VariablesText variables = panel.currentTexts();
    // A coefficient that is no number stops here, before any source or record is touched.
    measures::measureSettings(fielddata::processingVariables(variables), state.pi);
    refreshHeaderSource(state);

    // The unit open in the tree source is rewritten through the run's own opening of its file: the
    // source lets it go (its pending edits stored first) and is pointed again afterwards.
    const QString openPath = state.trees.databasePath();
    const QString openTable = state.trees.tableName();
    const bool wasOpen = state.trees.isOpen();
    state.trees.close();

    QListWidget* unitList = panel.recalculatedUnits();
    QProgressBar* recalc = panel.recalcProgress();
    QProgressBar* units = panel.unitsProgress();
    QProgressBar* unitTrees = trees ? trees->calculationProgress() : nullptr;
    for (QProgressBar* b : {recalc, units}) {
        b->setValue(0);
        b->show();
    }
    unitList->clear();

    // The recalculation goes on a worker thread while the window keeps drawing; what it shows
    // crosses to the window's thread as queued calls on the list.
    const auto show = [unitList](std::function<void()> paint) {
        QMetaObject::invokeMethod(unitList, std::move(paint), Qt::QueuedConnection);
    };
    measures::RecalculationProgress progress;
    progress.unitStarted = [unitList, show](const QString& number) {
        show([unitList, number] {
            unitList->addItem(number);
            unitList->scrollToBottom();
        });
    };
    progress.units = [units, show](int p) { show([units, p] { setBar(units, p); }); };
    progress.trees = [recalc, unitTrees, show](int p) {
        show([recalc, unitTrees, p] {
            setBar(unitTrees, p);
            setBar(recalc, p);
        });
    };
    // "Cancelar" stops the run before the next unit, or before the rewritten units replace the
    // old files: every file then stays as it was.
    measures::RecalculationResult result;
    const auto reopenUnit = [&] {
        if (!wasOpen) return;
        state.trees.point(openPath, openTable);
        state.trees.refresh();
    };
    try {
        const store::Population population = state.population;
        const double pi = state.pi;
        ui::runCancellableWithProgress(
            unitList->window(), QStringLiteral("Recalculando as unidades amostrais…"),
            [&](const host::ProgressFn& shown, const ui::CancelledFn& cancelled) {
                measures::RecalculationProgress both = progress;
                both.units = [&](int p) {
                    progress.units(p);
                    shown(p);
                };
                both.cancelled = cancelled;
                result = measures::recalculatePopulation(
                    population, fielddata::processingVariables(variables), pi, both);
            });
    } catch (const measures::RecalculationCancelled& e) {
        reopenUnit();
        ui::showStatus(unitList, e.message());
        return;
    } catch (...) {
        reopenUnit();
        throw;
    }
    const QLocale locale = fielddata::userLocale();
    ui::showStatus(unitList, QStringLiteral("%1 unidades amostrais e %2 árvores recalculadas.")
                                 .arg(locale.toString(result.sampleNumbers.size()),
                                      locale.toString(result.trees)));
    if (result.lastUnitPath.isEmpty()) {
        reopenUnit();
    } else if (trees) {
        trees->showUnitFile(result.lastUnitPath);
    } else {
        state.trees.point(result.lastUnitPath, measures::treeTable);
        state.trees.refresh();
    }
}

void installTreeMeasures(TaskWindow& window) {
    ui::TreeTabPanel* trees = window.panels().trees;
    ui::VariablesPanel* variables = window.panels().variables;
    trees->calculationButton()->setEnabled(true);
    QObject::connect(
        trees, &ui::TreeTabPanel::calculationRequested, &window, [&window, trees, variables] {
            window.guarded(
                [&] { calculateOpenUnit(window.state(), *trees, variables->currentTexts()); });
        });
    QPushButton* recalc = variables->recalcButton();
    recalc->setEnabled(true);
    QObject::connect(recalc, &QPushButton::clicked, &window, [&window, trees, variables] {
        if (!window.requirePopulation()) return;
        window.guarded([&] { recalculateAll(window.state(), *variables, trees); });
    });
}

}  // namespace app

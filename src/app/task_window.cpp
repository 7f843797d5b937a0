#include "app/task_window.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <exception>

#include "app/population_choice.h"
#include "store/failure_message.h"
#include "store/error.h"
#include "store/file_replacement.h"
#include "store/pending_import.h"
#include "ui/population_names.h"
#include "ui/processing_panel.h"
#include "ui/sample_chooser_panel.h"
#include "ui/variables_panel.h"
#include "ui/volume_graph_panel.h"
#include "ui/wait_cursor.h"
#include "workspace/population_folders.h"

namespace app {

namespace {

const TaskPanels& panelsOf(WindowTask task) {
    for (const TaskPanels& entry : windowTaskPanels)
        if (entry.task == task) return entry;
    return windowTaskPanels[0];
}

}  // namespace

TaskWindow::TaskWindow(host::Prompter& prompter, host::Launcher& launcher, QWidget* parent)
    : QMainWindow(parent), prompter_(prompter), launcher_(launcher) {}

void TaskWindow::showTask(WindowTask task) {
    const TaskPanels& layout = panelsOf(task);
    const std::pair<unsigned, QWidget*> taskPanels[] = {
        {volumeGraphPanel, panels_.volumeGraph}, {variablesPanel, panels_.variables},
        {recordsPanel, panels_.records},         {sampleChooserPanel, panels_.sampleChooser},
        {processingPanel, panels_.processing},
    };
    for (const auto& [flag, widget] : taskPanels)
        if (widget && !(layout.shown & flag) && !(layout.kept & flag)) widget->hide();
    for (const auto& [flag, widget] : taskPanels)
        if (widget && (layout.shown & flag)) {
            widget->show();
            widget->raise();
        }
}

void TaskWindow::hideProcessButton() {
    if (panels_.processing) panels_.processing->processButton()->hide();
}

QWidget* TaskWindow::panel(const QString& objectName) const {
    // Every panel lies on the client area, beside the population panel.
    QWidget* area = panels_.populations ? panels_.populations->parentWidget() : nullptr;
    return area ? area->findChild<QWidget*>(objectName, Qt::FindDirectChildrenOnly) : nullptr;
}

void TaskWindow::showPanel(const QString& objectName) {
    if (QWidget* w = panel(objectName)) {
        w->show();
        w->raise();
    }
}

QAction* TaskWindow::action(const QString& objectName) const {
    return findChild<QAction*>(objectName);
}

QMenu* TaskWindow::menu(const QString& objectName) const {
    return findChild<QMenu*>(objectName);
}

bool TaskWindow::requirePopulation() {
    if (state_.populationChosen()) return true;
    prompter_.message(windowCaption, QStringLiteral("Selecione uma População!!!"),
                      host::Prompter::Icon::None);
    return false;
}

void TaskWindow::enableAction(const QString& objectName, std::function<void()> operation) {
    QAction* item = action(objectName);
    // A name that matches no item is a fault of the program, never a feature left disabled
    // in silence: it stops the start-up, in every build.
    if (!item) qFatal("TaskWindow::enableAction: no menu item \"%s\"", qPrintable(objectName));
    if (operation) operations_[objectName] = std::move(operation);
    item->setEnabled(true);
}

void TaskWindow::guarded(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const std::exception& e) {
        showError(store::failureMessage(e));
    }
}

void TaskWindow::showError(const QString& message) {
    prompter_.message(QStringLiteral("ERRO"), message, host::Prompter::Icon::Error);
}

void TaskWindow::runOperation(const QString& objectName) {
    const auto it = operations_.find(objectName);
    if (it == operations_.end()) return;
    guarded(it->second);
}

void TaskWindow::runOwnOperation(const QString& objectName) {
    if (const auto it = operations_.find(objectName); it != operations_.end()) it->second();
}

void TaskWindow::listPopulations() {
    populationList_->clear();
    populationList_->setCurrentIndex(-1);
    state_.population = store::Population();
    panels_.populations->show();
    panels_.populations->raise();
    QStringList found = workspace::scanPopulations(state_.populationsFolder);
    found.sort(Qt::CaseInsensitive);
    // Each population by its folder's name and the area's name; the folder in the tooltip and
    // in the entry's data, which the choice takes.
    for (const QString& folder : found) {
        populationList_->addItem(ui::populationName(folder), folder);
        populationList_->setItemData(populationList_->count() - 1, QDir::toNativeSeparators(folder),
                                     Qt::ToolTipRole);
    }
    populationList_->setCurrentIndex(-1);  // the first entry added would become the text
}

void TaskWindow::choosePopulation(const QString& folder) {
    const auto showPopulations = [this] {
        panels_.populations->show();
        panels_.populations->raise();
    };
    guarded([this, &folder, &showPopulations] {
        ui::WaitCursor wait;
        if (folder.isEmpty()) {
            wait.restore();
            prompter_.message(windowCaption, ui::populationPrompt, host::Prompter::Icon::None);
            showPopulations();
            return;
        }
        state_.population = store::Population(folder);
        try {
            if (const QString problem = populationFolderProblem(folder); !problem.isEmpty())
                throw store::Error(problem);
            // A replacement of the result files cut off by a crash is finished before any
            // source reads them.
            store::completePendingReplacement(folder);
            if (const QString notice = store::settleInterruptedImport(state_.population);
                !notice.isEmpty())
                prompter_.message(windowCaption, notice, host::Prompter::Icon::Information);
            if (!QDir::setCurrent(folder))
                throw store::Error(
                    QStringLiteral("Não foi possível entrar na pasta da população \"%1\".")
                        .arg(folder));
            setWindowTitle(windowCaption + QStringLiteral(" - ") + ui::populationName(folder));
            panels_.populations->hide();
            pointPopulationSources(state_);
        } catch (const store::Error& e) {
            // A population whose files cannot all be opened is not chosen: no source is left
            // on a half-opened population, and every operation asks for a population again.
            QString message = e.message();
            for (const QString& problem : closeWindowSources(state_))
                message += QStringLiteral("\n") + problem;
            state_.population = store::Population();
            populationList_->setCurrentIndex(-1);
            setWindowTitle(windowCaption);
            showPopulations();
            throw store::Error(message);
        }
        emit populationChosen(folder);
    });
}

}  // namespace app

#pragma once

// What the window's operations work through: the window-level state, the panels and menus by
// typed pointers, which panels each task shows, the messages and the choice of a population.
// The menu operations (the app/*_menu and *_action files) take a TaskWindow; MainWindow, which
// builds the window, derives from it and hands itself to them.

#include <QMainWindow>
#include <QString>
#include <functional>
#include <map>

#include "host/launcher.h"
#include "host/prompter.h"
#include "ui/app_state.h"

class QAction;
class QComboBox;
class QGroupBox;
class QMenu;
class QTabWidget;

namespace ui {
class HeaderTabPanel;
class ProcessingPanel;
class SampleChooserPanel;
class SpeciesTabPanel;
class StrataTabPanel;
class TreeTabPanel;
class VariablesPanel;
class VolumeGraphPanel;
}  // namespace ui

namespace app {

inline const QString windowCaption = QStringLiteral("Inventário Florestal - Conglomerados");

// The panels of the window, filled where they are built (their objectNames in comments).
struct WindowPanels {
    QGroupBox* populations = nullptr;                 // "frm_Pop": the list of populations
    ui::VariablesPanel* variables = nullptr;          // "Variáveis"
    QTabWidget* records = nullptr;                    // "Fichario": the four register tabs
    ui::HeaderTabPanel* headers = nullptr;            // its first tab
    ui::TreeTabPanel* trees = nullptr;                // its second tab
    ui::SpeciesTabPanel* species = nullptr;           // its third tab
    ui::StrataTabPanel* strata = nullptr;             // its fourth tab
    ui::SampleChooserPanel* sampleChooser = nullptr;  // "Frame1": the unit of "&Dados de Campo"
    ui::VolumeGraphPanel* volumeGraph = nullptr;      // "Pn_Graf_Vol"
    ui::ProcessingPanel* processing = nullptr;        // "Stat_Bacia": the processing screen
};

// The menus that other operations add their items to.
struct WindowMenus {
    QMenu* file = nullptr;             // "&Arquivo"
    QMenu* population = nullptr;       // "&Arquivo › &População"
    QMenu* variables = nullptr;        // "&Variáveis"
    QMenu* reports = nullptr;          // "&Relatórios"
    QMenu* forestStructure = nullptr;  // "&Relatórios › Estrutura da &Floresta"
    QAction* backup = nullptr;         // "&Arquivo › &Compactação"
};

// The tasks that lay panels over the client area; windowTaskPanels says which each shows.
enum class WindowTask {
    None,           // "&Arquivo" or "&Relatórios" opened, and the start-up
    Variables,      // "&Variáveis › do &Processamento"
    Records,        // "&Cadastros"
    SampleChooser,  // "&Relatórios › &Dados de Campo"
    VolumeGraph,    // "Gráfico" of the tree tab
    Processing,     // "&Volume, Frequência e Área Basal"
    Report,         // a menu report opening its preview
};

// The panels that tasks show, as flags.
enum TaskPanel : unsigned {
    variablesPanel = 1,
    recordsPanel = 2,
    sampleChooserPanel = 4,
    volumeGraphPanel = 8,
    processingPanel = 16,
};

struct TaskPanels {
    WindowTask task;
    unsigned shown;  // shown on top
    unsigned kept;   // left as they are; every other task panel is hidden
};

inline constexpr TaskPanels windowTaskPanels[] = {
    {WindowTask::None, 0, 0},
    // The variables are laid over the processing screen, which stays under them.
    {WindowTask::Variables, variablesPanel, processingPanel},
    {WindowTask::Records, recordsPanel, 0},
    {WindowTask::SampleChooser, sampleChooserPanel, processingPanel},
    {WindowTask::VolumeGraph, volumeGraphPanel, sampleChooserPanel | processingPanel},
    {WindowTask::Processing, processingPanel, 0},
    {WindowTask::Report, 0, processingPanel},
};

class TaskWindow : public QMainWindow {
    Q_OBJECT

public:
    TaskWindow(host::Prompter& prompter, host::Launcher& launcher, QWidget* parent = nullptr);

    ui::AppState& state() { return state_; }
    host::Prompter& prompter() { return prompter_; }
    host::Launcher& launcher() { return launcher_; }
    const WindowPanels& panels() const { return panels_; }
    const WindowMenus& menus() const { return menus_; }

    // Hides the task panels the task does not keep and shows its own on top.
    void showTask(WindowTask task);
    // The panels that opening "&Arquivo" hides (also after a drop on the variables panel).
    void closeTaskPanels() { showTask(WindowTask::None); }
    // Hides the "Processar" button of the processing screen.
    void hideProcessButton();

    // A panel by its objectName, for the tests that name the form's panels; null when there
    // is none. The operations use panels().
    QWidget* panel(const QString& objectName) const;
    // That panel shown on top of the others.
    void showPanel(const QString& objectName);
    QTabWidget* recordTabs() const { return panels_.records; }
    QComboBox* populationList() const { return populationList_; }
    // A menu item or menu (its menu action) by its object name; null when there is none.
    QAction* action(const QString& objectName) const;
    QMenu* menu(const QString& objectName) const;

    // True when a population is chosen; otherwise says "Selecione uma População!!!".
    bool requirePopulation();

    // Gives a menu item whose operation is built elsewhere its operation and enables it. For
    // "do &Processamento" and "&Cadastros" the operation runs after the window's own checks
    // and before their panel is shown; an empty operation only enables the item.
    void enableAction(const QString& objectName, std::function<void()> operation);

    // Runs an operation of the window; a store::Error (or any other failure) is shown as a
    // message, with the normal pointer back.
    void guarded(const std::function<void()>& operation);
    void showError(const QString& message);

    // "&Selecionar" (and start-up): the population folders into the list, the prompt as its
    // text, the population panel shown.
    void listPopulations();
    // A click on an entry of the population list.
    void choosePopulation(const QString& folder);

signals:
    // A population was chosen and every data source points at it.
    void populationChosen(const QString& folder);

protected:
    WindowPanels panels_;
    WindowMenus menus_;
    QComboBox* populationList_ = nullptr;

    // The operation a menu item was given by enableAction, run guarded.
    void runOperation(const QString& objectName);
    // The operation given to the item without the guard, when there is one.
    void runOwnOperation(const QString& objectName);

private:
    ui::AppState state_;
    host::Prompter& prompter_;
    host::Launcher& launcher_;
    std::map<QString, std::function<void()>> operations_;
};

}  // namespace app

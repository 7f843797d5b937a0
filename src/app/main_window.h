#pragma once

// The one window of the program, Form1: the menu bar, the panels laid over the grey client
// area, the population list and the window-level state.

#include <QCoreApplication>
#include <QMainWindow>
#include <QString>
#include <functional>
#include <initializer_list>
#include <map>

#include "host/launcher.h"
#include "host/prompter.h"
#include "ui/app_state.h"

class QAction;
class QComboBox;
class QMenu;
class QTabWidget;

namespace app {

class ClientArea;

inline const QString windowCaption = QStringLiteral("Inventário Florestal - Conglomerados");

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    // Runs the start-up: places the panels, shows only the population panel and lists the
    // population folders found in the populations folder (the application folder when empty).
    MainWindow(host::Prompter& prompter, host::Launcher& launcher,
               const QString& appFolder = QCoreApplication::applicationDirPath(),
               const QString& populationsFolder = QString(), QWidget* parent = nullptr);
    ~MainWindow() override;

    ui::AppState& state() { return state_; }
    host::Prompter& prompter() { return prompter_; }
    host::Launcher& launcher() { return launcher_; }

    // A panel by its object name ("frm_Pop", "Variáveis", "Fichario", "Frame1",
    // "Pn_Graf_Vol", "Stat_Bacia", "SSPanel2", "Fisionomias", "Frm_Acha_Cab"); null when
    // there is none. Panels look each other up when they act, not while they are built.
    QWidget* panel(const QString& objectName) const;
    QTabWidget* fichario() const;
    // The grey area the panels are laid over (inside the window's scroll area).
    QWidget* clientArea() const;
    QComboBox* populationList() const;
    // A menu item or menu (its menu action) by its object name; null when there is none.
    QAction* action(const QString& objectName) const;
    QMenu* menu(const QString& objectName) const;

    void hidePanels(std::initializer_list<const char*> objectNames);
    void showPanel(const QString& objectName);  // shown on top of the others
    // The panels that opening "&Arquivo" hides (also after a drop on the variables panel).
    void closeTaskPanels();
    // Hides the "Processar" button Cmd_Stat of the processing screen, if it has one.
    void hideProcessButton();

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

    // "&Selecionar" (and start-up): the population folders into Cmb_Pop, the prompt as its
    // text, the population panel shown.
    void listPopulations();
    // A click on an entry of Cmb_Pop.
    void choosePopulation(const QString& folder);
    // "&Criar": the next free population folder from the templates.
    void createPopulation();
    // "&Fim" (and a logout or Ctrl+C): the window closes, pending edits written, and the
    // program ends.
    void endProgram();

signals:
    // A population was chosen and every data source points at it.
    void populationChosen(const QString& folder);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    ui::AppState state_;
    host::Prompter& prompter_;
    host::Launcher& launcher_;
    ClientArea* client_ = nullptr;
    QComboBox* cmbPop_ = nullptr;
    QTabWidget* fichario_ = nullptr;
    std::map<QString, QWidget*> panels_;
    std::map<QString, std::function<void()>> operations_;

    void buildMenus();
    void buildPanels();
    QWidget* installPanel(const char* objectName, QWidget* panel);
    void growPanel(QWidget* panel, QSize extra);
    void placePanels();
    void runOperation(const QString& objectName);
    void openVariables();
    void openCadastros();
};

}  // namespace app

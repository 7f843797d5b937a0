#pragma once

// The one window of the program (objectName Form1): builds the menu bar and the panels laid over
// the grey client area, hands itself to the operations of the menus and places the panels for the
// screen. What the operations work through is its base, TaskWindow.

#include <QCoreApplication>
#include <QString>
#include <utility>
#include <vector>

#include "app/task_window.h"

namespace app {

class ClientArea;

class MainWindow : public TaskWindow {
    Q_OBJECT

public:
    // Runs the start-up: places the panels, shows only the population panel and lists the
    // population folders found in the populations folder (the application folder when empty).
    MainWindow(host::Prompter& prompter, host::Launcher& launcher,
               const QString& appFolder = QCoreApplication::applicationDirPath(),
               const QString& populationsFolder = QString(), QWidget* parent = nullptr);
    ~MainWindow() override;

    // The grey area the panels are laid over (inside the window's scroll area).
    QWidget* clientArea() const;
    // Places the panels for a screen of that size in pixels (the window's screen at start-up
    // and whenever its size changes): at 1024 × 768 and below as laid out in twips; on a
    // larger one the growing panels take most of the extra room.
    void layOutFor(QSize screenPixels);

    // "&Criar": the next free population folder from the templates.
    void createPopulation();
    // "&Fim" (and a logout or Ctrl+C): the window closes, pending edits written, and the
    // program ends.
    void endProgram();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    ClientArea* client_ = nullptr;
    std::vector<std::pair<int, QWidget*>> placed_;  // each panel with its layout's index

    void buildMenus();
    void buildPanels();
    void connectPanels();
    QWidget* installPanel(const char* objectName, QWidget* panel);
    void growPanel(QWidget* panel, QSize extra);
    void placePanels();
    void openVariables();
    void openRecords();
};

}  // namespace app

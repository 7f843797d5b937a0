#pragma once

// The real main window for a widget test, on an application folder of its own (Ori/, Rel/ and
// arj/ linked from the build's), answered by a TestPrompter and a TestLauncher; and key
// clicks through its menus.

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <memory>

#include "app/main_window.h"
#include "panels/test_launcher.h"
#include "panels/test_prompter.h"
#include "support/population_fixture.h"
#include "workspace/population_folders.h"

namespace paneltest {

class WindowFixture {
public:
    // Populations are made with addPopulation() before open() builds the window (it lists
    // the population folders at start-up).
    explicit WindowFixture(bool withTemplates = true) {
        if (!withTemplates) return;
        for (const char* name : {"Ori", "Rel", "arj"})
            QFile::link(testsupport::appFolder() + "/" + name, folder.file(name));
    }

    QString appFolder() const { return folder.path(); }
    // The next population folder under the application folder.
    QString addPopulation() { return testsupport::createPopulation(folder.path()); }
    QString populationPath(int number) const {
        return workspace::populationFolderPath(folder.path(), number);
    }
    // Pop_01, Pop_02 and Pop_04: the scan stops at the gap, "&Criar" fills it.
    void addPopulationsWithAGap() {
        addPopulation();
        addPopulation();
        const QString third = addPopulation();
        if (!QDir().rename(third, populationPath(4))) qWarning("Pop_03 not renamed");
    }

    app::MainWindow& open() {
        window = std::make_unique<app::MainWindow>(prompter, launcher, folder.path());
        window->show();
        window->activateWindow();
        // Access keys of the menu bar reach only the active window.
        if (!QTest::qWaitForWindowActive(window.get())) qWarning("the main window is not active");
        return *window;
    }

    testsupport::TempFolder folder;
    TestPrompter prompter;
    TestLauncher launcher;
    std::unique_ptr<app::MainWindow> window;
};

// Presses the access keys of a menu road: Alt + the first key on the window, then each further
// key in the menu that is open ("APC" = "&Arquivo" › "&População" › "&Criar"). A road that ends
// on a menu leaves it open; closeMenus() closes it.
inline void pressMenuKeys(QWidget* window, const QString& keys) {
    // The offscreen platform leaves a closed menu as the active window, and asking it to
    // activate the window again has no effect there.
    if (QApplication::activeWindow() != window->window())
        QApplication::setActiveWindow(window->window());
    for (int i = 0; i < keys.size(); ++i) {
        const auto key = Qt::Key(keys.at(i).toUpper().unicode());
        if (i == 0)
            QTest::keyClick(window, key, Qt::AltModifier);
        else if (QWidget* popup = QApplication::activePopupWidget())
            QTest::keyClick(popup, key);
    }
    QCoreApplication::processEvents();
}

// A click on an entry of Cmb_Pop, by the keyboard.
inline void choosePopulation(app::MainWindow& w, int entry) {
    QComboBox* list = w.populationList();
    list->setFocus();
    if (list->currentIndex() > entry) list->setCurrentIndex(-1);
    for (int i = list->currentIndex(); i < entry; ++i) QTest::keyClick(list, Qt::Key_Down);
}

// Every panel of the window, and those of them that are visible, in this order.
inline const QStringList allPanels{"frm_Pop",  "Variáveis",   "Fichario",
                                   "Frame1",   "Pn_Graf_Vol", "Stat_Bacia",
                                   "SSPanel2", "Fisionomias", "Frm_Acha_Cab"};

inline QStringList visiblePanels(app::MainWindow& w) {
    QStringList shown;
    for (const QString& name : allPanels)
        if (w.panel(name)->isVisible()) shown << name;
    return shown;
}

inline QStringList listEntries(app::MainWindow& w) {
    QStringList entries;
    for (int i = 0; i < w.populationList()->count(); ++i)
        entries << w.populationList()->itemData(i).toString();  // the folder it stands for
    return entries;
}

inline void closeMenus() {
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    QCoreApplication::processEvents();
}

}  // namespace paneltest

#pragma once

// The real window on one population, chosen and opened on Fichario by "&Cadastros", with the
// keys that drive its tabs and boxes: the fixture of the tree and species tab tests.

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "app/main_window.h"
#include "panels/window_fixture.h"
#include "store/population_db.h"
#include "support/population_fixture.h"

namespace paneltest {

struct FicharioWindow {
    WindowFixture f;
    QString population;
    app::MainWindow* w = nullptr;

    // `prepare` fills the population (headers, trees, species) before the window opens.
    template <class Prepare>
    explicit FicharioWindow(Prepare prepare) {
        population = f.addPopulation();
        prepare(population);
        open();
    }
    FicharioWindow() : FicharioWindow([](const QString&) {}) {}

    void open() {
        w = &f.open();
        QComboBox* list = w->populationList();
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        pressMenuKeys(w, QStringLiteral("C"));
    }

    QTabWidget* fichario() const { return w->recordTabs(); }
    QWidget* tab(int index) const { return fichario()->widget(index); }
    template <class T = QWidget>
    T* control(int tabIndex, const QString& name) const {
        T* c = tab(tabIndex)->findChild<T*>(name);
        if (!c) qWarning("no control %s on tab %d", qPrintable(name), tabIndex);
        return c;
    }

    // Turns the tab panel with the arrow keys of its tab bar, as the user would.
    void turnTo(int index) const {
        QTabBar* bar = fichario()->tabBar();
        bar->setFocus();
        for (int i = 0; i < fichario()->count() && fichario()->currentIndex() != index; ++i)
            QTest::keyClick(bar, fichario()->currentIndex() < index ? Qt::Key_Right : Qt::Key_Left);
        if (fichario()->currentIndex() != index)
            qWarning("the tab panel did not turn to %d", index);
    }

    // Replaces the whole text of a box by typing.
    static void type(QLineEdit* box, const QString& text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
    }
    // The header tab's Número box.
    QLineEdit* number() const { return control<QLineEdit>(0, QStringLiteral("Número")); }

    void click(int tabIndex, const QString& name) const {
        QTest::mouseClick(control<QAbstractButton>(tabIndex, name), Qt::LeftButton);
    }
    // A button of a navigation bar ("first", "previous", "next", "last").
    void nav(int tabIndex, const QString& bar, const char* button) const {
        QWidget* b = control(tabIndex, bar);
        QTest::mouseClick(b->findChild<QToolButton*>(QString::fromUtf8(button)), Qt::LeftButton);
    }

    QString unit(const QString& number) const {
        return store::unitDatabasePath(population, number);
    }
};

// The named fields of every record of a table, in table order, each record as its values
// joined by "|" (a null value is empty).
inline QStringList storedRecords(const QString& path, const QString& table,
                                 const QStringList& fields) {
    store::Database db(path);
    QStringList rows;
    store::scanTable(db, table, fields, [&](qint64, const std::vector<QVariant>& v) {
        QStringList row;
        for (const QVariant& value : v) row << value.toString();
        rows << row.join(u'|');
    });
    return rows;
}
// The same of table "0" of a unit's database: its trees.
inline QStringList storedTrees(const QString& path, const QStringList& fields) {
    return storedRecords(path, QStringLiteral("0"), fields);
}

// Typing over the current cell of a grid: the first key opens the editor, Enter stores.
inline void typeInGrid(QWidget* grid, const QString& text) {
    QTest::keyClicks(grid, text.left(1));
    QTest::keyClicks(QApplication::focusWidget(), text.mid(1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();  // the editor's value is committed from the event queue
}

}  // namespace paneltest

// "Cálculos" of the tree tab and "Recalcular" of the variables panel, on the real panels built
// over one window state: the variables typed in the boxes, the grid and line-entry frame hidden
// during "Cálculos", List2 and the progress bars, and Data2 left on the last unit.

#include "app/tree_measures_action.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QTest>

#include "panels/test_prompter.h"
#include "store/population_db.h"
#include "support/population_fixture.h"
#include "support/worked_coefficients.h"
#include "ui/app_state.h"
#include "ui/tree_tab_panel.h"
#include "ui/variables_panel.h"

using testsupport::Tree;

namespace {

// Runs recalculateAll and calculateOpenUnit on unit files in a temporary folder and reads the
// volumes back from disk. A Panels object builds the population and both panels around one
// AppState, so whatever a test types in a box or leaves pending in state.trees is what the run
// meets. Afterwards the tests look at the stored volumes, at the controls on the screen and at the
// unit state.trees points to. The error tests also check that the run left the data and the screen
// usable.
const auto tree = testsupport::codedTree;

// Opens the file anew instead of asking state.trees, so the result is what reached the disk. A
// volume not yet computed reads as 0.0f, which the tests use as the sign of an untouched tree. The
// row counts from 0 and must exist, as the loop does not look for the end of the records.
float storedVolume(const QString& path, int row) {
    store::Database db(path);
    store::RecordSet r(db, "0");
    for (int i = 0; i < row; ++i) r.moveNext();
    return r.value("Volume").toFloat();
}

// Ctrl+A selects the old text so that the first key replaces it; without it the new text would be
// mixed into the stored one.
void typeInto(QLineEdit* box, const QString& text) {
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
}

// The two panels over one window state, on a population with units 0001 and 0002; the tree tab
// shows unit 0001. Stored coefficients: 0.0001 · DAP² · H · 0.7 and 0.0002 · DAP² · H · 0.5.
struct Panels {
    testsupport::TempFolder folder;
    QString pop = testsupport::createPopulation(folder.path());
    ui::AppState state;
    paneltest::TestPrompter prompter;
    std::unique_ptr<ui::VariablesPanel> variables;
    std::unique_ptr<ui::TreeTabPanel> trees;

    Panels() {
        testsupport::setWorkedCoefficients(pop);
        testsupport::addSpecies(pop, "A01", "Angico");
        testsupport::addHeader(pop, "0001");
        testsupport::addHeader(pop, "0002");
        testsupport::addTrees(pop, "0001", {tree("A01", 100, 10), tree("X", 150, 10)});
        testsupport::addTrees(pop, "0002", {tree("A01", 100, 10)});
        state.appFolder = testsupport::appFolder();
        state.population = store::Population(pop);
        variables = std::make_unique<ui::VariablesPanel>(state);
        state.variables.point(store::fileIn(pop, "var.mdb"), "0");
        state.variables.refresh();
        trees = std::make_unique<ui::TreeTabPanel>(
            state, prompter, [] { return QStringLiteral("0001"); },
            [this] { return variables->currentTexts(); });
        variables->show();
        trees->show();
        trees->openUnit();
    }
    QString unit(const char* number) const { return store::unitDatabasePath(pop, number); }
    QLineEdit* box(const char* name) const {
        return variables->findChild<QLineEdit*>(QString::fromUtf8(name));
    }
    template <class T = QWidget>
    T* treeControl(const char* name) const {
        return trees->findChild<T*>(QString::fromUtf8(name));
    }
};

class TreeMeasuresActionTest : public QObject {
    Q_OBJECT

private slots:
    void recalculationUsesTheTypedBoxesAndEndsOnTheLastUnit() {
        Panels p;
        typeInto(p.box("B1_3"), "0,35");  // FC1 typed, not stored: half the stored factor
        app::recalculateAll(p.state, *p.variables, p.trees.get());

        QVERIFY(storedVolume(p.unit("0001"), 0) == 0.354624152f);
        QVERIFY(storedVolume(p.unit("0001"), 1) == 2.27972674f);
        QVERIFY(storedVolume(p.unit("0002"), 0) == 0.354624152f);
        QListWidget* list2 = p.variables->recalculatedUnits();
        QCOMPARE(list2->count(), 2);
        QCOMPARE(list2->item(0)->text(), QStringLiteral("0001"));
        QCOMPARE(list2->item(1)->text(), QStringLiteral("0002"));
        QCOMPARE(p.variables->unitsProgress()->value(), 100);
        QCOMPARE(p.variables->recalcProgress()->value(), 100);
        QVERIFY(p.state.trees.pointsAt(p.unit("0002")));
        QVERIFY(p.state.trees.isOpen());
        QCOMPARE(p.trees->captionFile(), p.unit("0002"));
        QCOMPARE(p.state.headers.records().info().name, QStringLiteral("Cab_Amostra"));
        QVERIFY(QFileInfo::exists(store::fileIn(p.pop, "cod.txt")));
    }

    // An edit typed in the line entry of the unit open in Data2 is stored before that unit is
    // rewritten by the run's own opening of the file.
    void recalculationKeepsTheEditPendingInTheTreeSource() {
        Panels p;
        p.state.trees.setPending("CAP", 150.0);
        app::recalculateAll(p.state, *p.variables, p.trees.get());
        // With the stored CAP of 100 the result would be 0.7092, so this value shows that the edit
        // was written first. The code is still A01: the second equation is chosen by the size of
        // the tree, not by its species.
        QVERIFY(storedVolume(p.unit("0001"), 0) == 2.27972674f);
    }

    void recalculationRefusesACoefficientBeforeTouchingAnything() {
        Panels p;
        typeInto(p.box("B2_0"), "abc");
        try {
            app::recalculateAll(p.state, *p.variables, p.trees.get());
            QFAIL("no error");
        } catch (const store::Error& e) {
            QVERIFY2(e.message().contains("B20"), qPrintable(e.message()));
        }
        QVERIFY(storedVolume(p.unit("0001"), 0) == 0.0f);
        QVERIFY(!QFileInfo::exists(store::fileIn(p.pop, "cod.txt")));
        QVERIFY(p.state.trees.pointsAt(p.unit("0001")));
        QCOMPARE(p.variables->recalculatedUnits()->count(), 0);
    }

    // A missing unit stops the run; Data2 shows again the unit it showed.
    void recalculationStopsAtAMissingUnit() {
        Panels p;
        // Adds the header alone; the unit file 0003.mdb does not exist.
        testsupport::addHeader(p.pop, "0003");
        try {
            app::recalculateAll(p.state, *p.variables, p.trees.get());
            QFAIL("no error");
        } catch (const store::Error& e) {
            QVERIFY2(e.message().contains("0003.mdb"), qPrintable(e.message()));
        }
        QVERIFY(p.state.trees.isOpen());
        QVERIFY(p.state.trees.pointsAt(p.unit("0001")));
        // Unit 0002 has its file, yet it holds no volume when the error for 0003 comes out.
        QVERIFY(storedVolume(p.unit("0002"), 0) == 0.0f);
    }

    void calculationComputesTheOpenUnitAndShowsTheScreenAgain() {
        Panels p;
        typeInto(p.box("B1_3"), "0,35");
        p.state.trees.moveNext();
        p.state.trees.setPending("Código", QStringLiteral("B02"));  // a code typed on the line
        QWidget* grid = p.treeControl("Dad_Amostra");
        QWidget* entry = p.treeControl("Frm_Dig");
        auto* bar = p.treeControl<QProgressBar>("Panel3D1");
        QVERIFY(grid && entry && bar);
        bool hiddenDuring = false;
        // The listener runs on the notifications state.trees sends during the calculation, and the
        // last one decides the flag. It refers to local variables, so it is removed before the
        // test ends.
        const int id = p.state.trees.addListener(
            [&] { hiddenDuring = grid->isHidden() && entry->isHidden() && bar->isVisible(); });
        app::calculateOpenUnit(p.state, *p.trees, p.variables->currentTexts());
        p.state.trees.removeListener(id);
        QVERIFY(hiddenDuring);
        QVERIFY(grid->isVisible());
        QVERIFY(entry->isVisible());
        QVERIFY(bar->isHidden());
        QCOMPARE(bar->value(), 100);
        QVERIFY(storedVolume(p.unit("0001"), 0) == 0.354624152f);
        QVERIFY(storedVolume(p.unit("0001"), 1) == 2.27972674f);
        QVERIFY(storedVolume(p.unit("0002"), 0) == 0.0f);  // only the open unit
        // The source still stands on the second tree, where moveNext() left it, and already shows
        // the new volume; the first tree would give 0.3546.
        QVERIFY(p.state.trees.value("Volume").toFloat() == 2.27972674f);
    }

    void calculationErrorShowsTheScreenAgain() {
        Panels p;
        typeInto(p.box("B1_0"), "x");
        try {
            app::calculateOpenUnit(p.state, *p.trees, p.variables->currentTexts());
            QFAIL("no error");
        } catch (const store::Error& e) {
            QVERIFY2(e.message().contains("B10"), qPrintable(e.message()));
        }
        // An error has to undo the same screen changes as a normal end, or the user would be left
        // without the grid and the line entry.
        QVERIFY(p.treeControl("Dad_Amostra")->isVisible());
        QVERIFY(p.treeControl("Frm_Dig")->isVisible());
        QVERIFY(p.treeControl("Panel3D1")->isHidden());
        QVERIFY(storedVolume(p.unit("0001"), 0) == 0.0f);
    }
};

}  // namespace

QTEST_MAIN(TreeMeasuresActionTest)
#include "tree_measures_action_test.moc"

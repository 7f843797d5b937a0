// Which menu choice hides and shows which panel, driven by the menus' access keys.

#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "app/main_window.h"
#include "panels/window_fixture.h"
#include "store/error.h"

using paneltest::visiblePanels;
using paneltest::WindowFixture;

namespace {

// The order matters: visiblePanels() is compared as a list, and the rows that expect several
// panels name them in this order.
const QStringList taskPanels{"frm_Pop", "Variáveis",   "Fichario",
                             "Frame1",  "Pn_Graf_Vol", "Stat_Bacia"};

}  // namespace

class PanelSwitchingTest : public QObject {
    Q_OBJECT

private slots:
    // A row gives the keys, the panels shown before and those expected after. The test starts with
    // the button Cmd_Stat shown and tab 2 current, so true and 2 in the last columns mean "left
    // alone".
    void switching_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<bool>("processButtonAfter");
        QTest::addColumn<int>("ficharioTabAfter");

        const QStringList all = taskPanels;
        QTest::newRow("opening Arquivo") << "A" << all << QStringList{"frm_Pop"} << true << 2;
        // Opening this menu hides the same panels as opening "&Arquivo", and the button Cmd_Stat
        // as well.
        QTest::newRow("opening Relatórios") << "R" << all << QStringList{"frm_Pop"} << false << 2;
        // Opening "&Variáveis" changes nothing by itself; the switch comes with its item "do
        // &Processamento" in the next row.
        QTest::newRow("opening Variáveis") << "V" << all << all << true << 2;
        QTest::newRow("do Processamento")
            << "VP" << all << QStringList{"frm_Pop", "Variáveis", "Stat_Bacia"} << true << 2;
        // The item shows Variáveis and hides Fichario, but does not bring up frm_Pop or Stat_Bacia
        // if they were hidden.
        QTest::newRow("do Processamento without the processing screen")
            << "VP" << QStringList{"Fichario"} << QStringList{"Variáveis"} << true << 2;
        // This entry of the bar has no submenu, so one key runs it. It is the one row that moves
        // Fichario back to its first tab.
        QTest::newRow("Cadastros") << "C" << all << QStringList{"frm_Pop", "Fichario"} << true << 0;
        QTest::newRow("Selecionar")
            << "APS" << QStringList{"Variáveis"} << QStringList{"frm_Pop"} << true << 2;
    }

    void switching() {
        QFETCH(QString, keys);
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(bool, processButtonAfter);
        QFETCH(int, ficharioTabAfter);

        WindowFixture f;
        f.addPopulation();
        app::MainWindow& w = f.open();
        paneltest::choosePopulation(w, 0);
        QVERIFY(w.state().populationChosen());
        w.enableAction("Var_Proc", {});
        w.enableAction("Cadastros", {});
        auto* processButton = w.panel("Stat_Bacia")->findChild<QWidget*>("Cmd_Stat");
        if (!processButton) {
            processButton = new QPushButton("Processar", w.panel("Stat_Bacia"));
            processButton->setObjectName("Cmd_Stat");
        }
        processButton->show();
        for (const QString& name : taskPanels) w.panel(name)->setVisible(before.contains(name));
        w.recordTabs()->setCurrentIndex(2);
        f.prompter.clear();

        paneltest::pressMenuKeys(&w, keys);
        paneltest::closeMenus();

        QCOMPARE(visiblePanels(w), after);
        QCOMPARE(processButton->isVisibleTo(w.panel("Stat_Bacia")), processButtonAfter);
        QCOMPARE(w.recordTabs()->currentIndex(), ficharioTabAfter);
        QVERIFY(f.prompter.messages.empty());
    }

    void cadastrosAsksForAPopulation() {
        WindowFixture f;
        f.addPopulation();
        app::MainWindow& w = f.open();
        // The item is enabled, so it is the missing population, not a disabled item, that keeps
        // Fichario hidden.
        w.enableAction("Cadastros", {});
        paneltest::pressMenuKeys(&w, "C");
        QCOMPARE(f.prompter.messages.size(), size_t(1));
        QCOMPARE(f.prompter.lastMessage(), QString("Selecione uma População!!!"));
        QCOMPARE(visiblePanels(w), QStringList{"frm_Pop"});
    }

    // After "&Selecionar" the list's text is the prompt again, so "&Cadastros" asks again,
    // although the data sources still point at the population chosen before.
    void cadastrosAsksAgainAfterSelecionar() {
        WindowFixture f;
        f.addPopulation();
        app::MainWindow& w = f.open();
        paneltest::choosePopulation(w, 0);
        w.enableAction("Cadastros", {});
        paneltest::pressMenuKeys(&w, "APS");
        paneltest::pressMenuKeys(&w, "C");
        QCOMPARE(f.prompter.lastMessage(), QString("Selecione uma População!!!"));
        QVERIFY(!w.panel("Fichario")->isVisible());
        // The sources stay open, so the question must depend on the list's text and not on whether
        // data is at hand.
        QVERIFY(w.state().headers.isOpen());
    }

    void variaveisNeedsNoPopulation() {
        WindowFixture f;
        app::MainWindow& w = f.open();
        w.enableAction("Var_Proc", {});
        paneltest::pressMenuKeys(&w, "VP");
        QCOMPARE(visiblePanels(w), (QStringList{"frm_Pop", "Variáveis"}));
        QVERIFY(f.prompter.messages.empty());
    }

    // The panel owner's operation runs after the check for a population and before the panel
    // is shown; when it fails, the panel stays hidden and the failure is shown.
    void cadastrosOperationRunsBeforeThePanelShows() {
        WindowFixture f;
        f.addPopulation();
        app::MainWindow& w = f.open();
        paneltest::choosePopulation(w, 0);
        // Starts as true so that the test also fails if the operation is never run.
        bool shownWhileRunning = true;
        w.enableAction("Cadastros", [&] {
            shownWhileRunning = w.panel("Fichario")->isVisible();
            throw store::Error("Cab_Amostra não pôde ser aberta.");
        });
        paneltest::pressMenuKeys(&w, "C");
        QVERIFY(!shownWhileRunning);
        QVERIFY(!w.panel("Fichario")->isVisible());
        QCOMPARE(f.prompter.lastMessage(), QString("Cab_Amostra não pôde ser aberta."));
    }
};

QTEST_MAIN(PanelSwitchingTest)
#include "panel_switching_test.moc"

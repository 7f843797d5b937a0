// "Cálculos" and "Recalcular" through the real window: the buttons clicked as the user would,
// the variables taken from the boxes the window shows.

#include <SQLiteCpp/Database.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <map>

#include "panels/fichario_window.h"
#include "store/file_replacement.h"
#include "support/worked_coefficients.h"
#include "ui/variables_panel.h"

using paneltest::FicharioWindow;
using paneltest::storedTrees;
using testsupport::Tree;

namespace {

// Clicks the two calculation buttons in a complete main window and compares the measures stored in
// the unit files. FicharioWindow receives prepare() to fill the population, and the recording
// prompter shows whether a message came up on the way. The two buttons differ in reach: one
// computes both units and fills in the common names, the other computes the open unit and leaves
// the names empty.
const auto tree = testsupport::codedTree;

// X9 has no entry among the species, which gives the tests a code without a common name. Unit 0002
// repeats A01 with CAP 150, so the same species also goes through the second equation.
void prepare(const QString& population) {
    testsupport::setWorkedCoefficients(population);
    testsupport::addSpecies(population, "A01", "Angico");
    testsupport::addHeader(population, "0001");
    testsupport::addHeader(population, "0002");
    testsupport::addTrees(population, "0001", {tree("A01", 100, 10), tree("X9", 150, 10)});
    testsupport::addTrees(population, "0002", {tree("A01", 150, 10)});
}

// Gives null when the window has no such panel or it is of another class; the callers check this
// before clicking.
ui::VariablesPanel* variablesPanel(app::MainWindow& w) {
    return qobject_cast<ui::VariablesPanel*>(w.panel(QStringLiteral("Variáveis")));
}

// The order here is the order of the parts between the bars in the expected rows.
const QStringList measureFields{"Volume", "Area_Basal", "C_CAP", "Nome_Vulgar"};

// Every file of the population folder, by name, with its bytes.
std::map<QString, QByteArray> folderFiles(const QString& folder) {
    store::waitForOldFileRemoval();
    std::map<QString, QByteArray> files;
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
        QFile f(info.filePath());
        files[info.fileName()] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("?");
    }
    return files;
}

class TreeMeasuresWindowTest : public QObject {
    Q_OBJECT

private slots:
    void recalcularComputesEveryUnit() {
        FicharioWindow fw(prepare);
        paneltest::pressMenuKeys(fw.w, QStringLiteral("VP"));
        ui::VariablesPanel* panel = variablesPanel(*fw.w);
        QVERIFY(panel && panel->isVisible());
        QVERIFY(panel->recalcButton()->isEnabled());
        QTest::mouseClick(panel->recalcButton(), Qt::LeftButton);

        QVERIFY2(fw.f.prompter.messages.empty(), qPrintable(fw.f.prompter.lastMessage()));
        QCOMPARE(storedTrees(fw.unit("0001"), measureFields),
                 QStringList({"0.7092483043670654|0.07957746833562851|3|Angico",
                              "2.27972674369812|0.1790493130683899|5|???"}));
        QCOMPARE(storedTrees(fw.unit("0002"), measureFields),
                 QStringList({"2.27972674369812|0.1790493130683899|5|Angico"}));
        QCOMPARE(panel->recalculatedUnits()->count(), 2);
        QVERIFY(fw.w->state().trees.pointsAt(fw.unit("0002")));
        QVERIFY(QFileInfo::exists(store::fileIn(fw.population, "cod.txt")));
    }

    // "Cancelar" pressed while the last of four units is held by another program: the run waits
    // for it, then stops before the rewritten units replace the old ones. Every file of the
    // population is byte for byte as before, and the status bar says the run was cancelled.
    void recalcularCancelledLeavesEveryFileAsItWas() {
        FicharioWindow fw([](const QString& population) {
            prepare(population);
            for (const char* n : {"0003", "0004"}) {
                testsupport::addHeader(population, n);
                testsupport::addTrees(population, n, {tree("A01", 120, 12)});
            }
        });
        paneltest::pressMenuKeys(fw.w, QStringLiteral("VP"));
        ui::VariablesPanel* panel = variablesPanel(*fw.w);
        QVERIFY(panel && panel->isVisible());
        SQLite::Database other(fw.unit("0004").toStdString(), SQLite::OPEN_READWRITE);
        other.exec("BEGIN IMMEDIATE");
        const auto before = folderFiles(fw.population);
        bool pressed = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = fw.w->findChild<QProgressDialog*>(QStringLiteral("Progresso"));
            auto* cancel = dialog ? dialog->findChild<QPushButton*>() : nullptr;
            if (!cancel || !dialog->isVisible()) return;
            poll.stop();
            QTest::mouseClick(cancel, Qt::LeftButton);
            pressed = true;
            other.exec("ROLLBACK");  // the other program lets the unit go
        });
        poll.start();
        QTest::mouseClick(panel->recalcButton(), Qt::LeftButton);
        QVERIFY(pressed);
        QVERIFY2(fw.f.prompter.messages.empty(), qPrintable(fw.f.prompter.lastMessage()));
        QCOMPARE(fw.w->statusBar()->currentMessage(),
                 QStringLiteral("Recálculo cancelado: a população ficou como estava."));
        QCOMPARE(folderFiles(fw.population), before);
        QCOMPARE(storedTrees(fw.unit("0001"), {"Volume"}), QStringList({"", ""}));
        // The window goes on: Recalcular again computes every unit.
        QTest::mouseClick(panel->recalcButton(), Qt::LeftButton);
        QCOMPARE(storedTrees(fw.unit("0004"), {"Nome_Vulgar"}), QStringList({"Angico"}));
        QCOMPARE(fw.w->statusBar()->currentMessage(),
                 QStringLiteral("4 unidades amostrais e 5 árvores recalculadas."));
    }

    void calculosComputesTheOpenUnit() {
        FicharioWindow fw(prepare);
        fw.turnTo(1);
        auto* button = fw.control<QPushButton>(1, QStringLiteral("Command1"));
        QVERIFY(button && button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY2(fw.f.prompter.messages.empty(), qPrintable(fw.f.prompter.lastMessage()));
        // The last part is empty because this button does not write Nome_Vulgar, not even for the
        // registered A01.
        QCOMPARE(storedTrees(fw.unit("0001"), measureFields),
                 QStringList({"0.7092483043670654|0.07957746833562851|3|",
                              "2.27972674369812|0.1790493130683899|5|"}));
        QCOMPARE(storedTrees(fw.unit("0002"), {"Volume"}), QStringList({""}));
        QVERIFY(fw.control(1, QStringLiteral("Dad_Amostra"))->isVisible());
    }

    void recalcularWithoutAPopulationAsksForOne() {
        paneltest::WindowFixture f;
        // The population exists but is not chosen in the window, so the click has to end in the
        // message and not in a run.
        f.addPopulation();
        app::MainWindow& w = f.open();
        paneltest::pressMenuKeys(&w, QStringLiteral("VP"));
        ui::VariablesPanel* panel = variablesPanel(w);
        QVERIFY(panel && panel->isVisible());
        QTest::mouseClick(panel->recalcButton(), Qt::LeftButton);
        QCOMPARE(f.prompter.lastMessage(), QStringLiteral("Selecione uma População!!!"));
    }
};

}  // namespace

QTEST_MAIN(TreeMeasuresWindowTest)
#include "tree_measures_window_test.moc"

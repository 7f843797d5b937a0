// The processing screen through the real window: "&Volume, Frequência e Área Basal" opened by
// its access keys, the units listed and captured, the heading line written, "Processar"
// clicked, the progress bars painted while the run lasts, the ticked reports handed over, a
// refused run shown as a message.

#include "ui/processing_panel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/main_window.h"
#include "fielddata/strata_register.h"
#include "panels/window_fixture.h"
#include "stats/processing_fixture.h"
#include "stats/processing_screen.h"
#include "stats/required_error.h"
#include "store/population_options.h"
#include "store/record_set.h"

using paneltest::WindowFixture;
using processingtest::addMeasuredTrees;
using processingtest::readTable;

namespace {

// Counts the paint events of a widget.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

struct ProcessingWindow {
    WindowFixture f;
    QString population;
    app::MainWindow* w = nullptr;

    ProcessingWindow() {
        population = f.addPopulation();
        testsupport::setVariables(population, {{"Nro_US", 2},
                                               {"Area_US", 0.5},
                                               {"Area_Pop", 100},
                                               {"Area_Nome", "Fazenda Boa Vista"}});
        testsupport::addHeader(population, "0002");
        testsupport::addHeader(population, "0001");
        addMeasuredTrees(population, "0001",
                         {{1, 1, "MMB", 1, 3, 1.0, 0.1, "Maçaranduba"},
                          {2, 2, "MMB", 1, 3, 3.0, 0.3, "Maçaranduba"}});
        addMeasuredTrees(population, "0002", {{1, 1, "MMB", 1, 3, 2.0, 0.2, "Maçaranduba"}});
        w = &f.open();
    }

    void choose() {
        QComboBox* list = w->populationList();
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
    }

    // "&Relatórios", then the second item with the access key V: "&Volume, Frequência e Área
    // Basal" comes after "&Variáveis".
    void openScreen() {
        paneltest::pressMenuKeys(w, QStringLiteral("RV"));
        QWidget* popup = QApplication::activePopupWidget();
        QVERIFY(popup);
        QTest::keyClick(popup, Qt::Key_V);
        QTest::keyClick(popup, Qt::Key_Return);
        paneltest::closeMenus();
    }

    ui::ProcessingPanel* panel() const {
        return qobject_cast<ui::ProcessingPanel*>(w->panel(QStringLiteral("Stat_Bacia")));
    }
    QString file(const char* name) const { return store::fileIn(population, name); }
};

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ProcessingPanelTest : public QObject {
    Q_OBJECT

private slots:
    void openingListsTheUnitsAndWritesTheHeading() {
        ProcessingWindow pw;
        pw.choose();
        pw.openScreen();
        ui::ProcessingPanel* p = pw.panel();
        QVERIFY(p && p->isVisible());
        QCOMPARE(p->title(), stats::processingCaptionOpened);
        QCOMPARE(p->populationBox()->text(), QStringLiteral("Pop_01 - Fazenda Boa Vista"));
        QCOMPARE(p->populationBox()->toolTip(), pw.population);
        QCOMPARE(p->unitList()->count(), 2);
        QCOMPARE(p->unitList()->item(0)->text(), QStringLiteral("Unidade 0001"));  // sorted
        QCOMPARE(p->unitList()->item(0)->toolTip(), pw.population + "/0001");
        QCOMPARE(p->unitCount()->text(), QStringLiteral(" 2 UP"));
        QCOMPARE(pw.w->state().numUp, QStringList({"0002", "0001"}));  // Cab_Amostra order
        QVERIFY(p->processButton()->isVisible() && p->processButton()->isEnabled());
        QCOMPARE(readTable(pw.file("titulo.mdb"), "Tit").at(0).at("a").toString(),
                 QStringLiteral("População processada: Fazenda Boa Vista"));
        for (const char* hidden : {"Variáveis", "Fichario", "Frame1", "Pn_Graf_Vol"})
            QVERIFY(!pw.w->panel(hidden)->isVisible());

        // Opening "&Relatórios" again hides the screen and its button.
        paneltest::pressMenuKeys(pw.w, QStringLiteral("R"));
        paneltest::closeMenus();
        QVERIFY(!p->isVisible());
        QVERIFY(!p->processButton()->isVisibleTo(p));
    }

    // The required error typed on the screen is the population's: kept in its options, used by
    // the run's sufficiency, shown again when the screen opens; a bad one is refused.
    void requiredErrorIsChosenAndKept() {
        ProcessingWindow pw;
        pw.choose();
        pw.openScreen();
        ui::ProcessingPanel* p = pw.panel();
        QLineEdit* box = p->requiredErrorBox();
        QCOMPARE(box->text(), QStringLiteral("10"));
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, "abc");
        QTest::keyClick(box, Qt::Key_Return);
        QVERIFY(pw.f.prompter.lastMessage().contains("maior que 0 e até 100"));
        QCOMPARE(box->text(), QStringLiteral("10"));
        box->selectAll();
        QTest::keyClicks(box, "7,5");
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(stats::storedRequiredError(store::Population(pw.population)), 7.5);
        pw.f.prompter.clear();
        QTest::mouseClick(p->processButton(), Qt::LeftButton);
        QVERIFY2(pw.f.prompter.messages.empty(), qPrintable(pw.f.prompter.lastMessage()));
        bool found = false;
        for (const auto& row : readTable(pw.file("estrutura.mdb"), "Suficiencia"))
            if (row.at("Variavel").toString() == "Volume") {
                found = true;
                QCOMPARE(row.at("E_alvo").toDouble(), 7.5);
            }
        QVERIFY(found);
        paneltest::pressMenuKeys(pw.w, QStringLiteral("R"));
        paneltest::closeMenus();
        pw.openScreen();
        QCOMPARE(p->requiredErrorBox()->text(), QStringLiteral("7,5"));
    }

    // "Cancelar" on the run's dialog, pressed as soon as it shows: the window says so, no error
    // box, and the result files are as the run before left them.
    void cancelLeavesThePopulationAsItWas() {
        ProcessingWindow pw;
        pw.choose();
        pw.openScreen();
        ui::ProcessingPanel* p = pw.panel();
        QTest::mouseClick(p->processButton(), Qt::LeftButton);
        const QByteArray before = fileBytes(pw.file("stat.mdb"));
        bool pressed = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = pw.w->findChild<QProgressDialog*>("Progresso");
            if (!dialog) return;
            auto* cancel = dialog->findChild<QPushButton*>();
            if (!cancel) return;
            QTest::mouseClick(cancel, Qt::LeftButton);
            pressed = true;
        });
        pw.f.prompter.clear();
        QTest::mouseClick(p->processButton(), Qt::LeftButton);
        QVERIFY(pressed);
        QVERIFY2(pw.f.prompter.messages.empty(), qPrintable(pw.f.prompter.lastMessage()));
        QCOMPARE(p->runSummary()->text(),
                 QStringLiteral("Processamento cancelado: a população ficou como estava."));
        QCOMPARE(fileBytes(pw.file("stat.mdb")), before);
    }

    void processarRunsAndPaintsItsBars() {
        ProcessingWindow pw;
        pw.choose();
        pw.openScreen();
        ui::ProcessingPanel* p = pw.panel();
        QVERIFY(p);
        PaintCounter paints;
        p->phasesBar()->installEventFilter(&paints);
        QTest::mouseClick(p->processButton(), Qt::LeftButton);
        QVERIFY2(pw.f.prompter.messages.empty(), qPrintable(pw.f.prompter.lastMessage()));
        QVERIFY(paints.paints >= 8);  // one eighth of the bar per phase, shown at once
        QCOMPARE(p->phasesBar()->value(), 100);
        QCOMPARE(p->unitsBar()->value(), 100);
        QCOMPARE(p->treesBar()->value(), 100);
        QCOMPARE(p->unitList()->currentRow(), 1);
        const auto population = readTable(pw.file("stat.mdb"), "1");
        QCOMPARE(population.size(), size_t(1));
        QCOMPARE(population[0].at("x_Vol_ha").toDouble(), 3.0);
        QCOMPARE(population[0].at("T_m_Vol_ha").toDouble(), 300.0);
    }

    // "População finita": ticked, the choice is kept with the population and the run applies
    // the correction (stat.mdb records it); cleared, it is not applied.
    void finitePopulationIsChosenAndKept() {
        ProcessingWindow pw;
        pw.choose();
        pw.openScreen();
        ui::ProcessingPanel* p = pw.panel();
        QVERIFY(p);
        QCheckBox* box = p->finitePopulationBox();
        QVERIFY(box && box->isVisible() && !box->isChecked());
        QTest::mouseClick(box, Qt::LeftButton);
        QVERIFY(box->isChecked());
        QCOMPARE(store::populationOption(store::Population(pw.population),
                                         QStringLiteral("populacao_finita")),
                 std::optional<QString>(QStringLiteral("1")));
        QTest::mouseClick(p->processButton(), Qt::LeftButton);
        QCOMPARE(readTable(pw.file("stat.mdb"), "1")[0].at("Pop_Finita").toDouble(), 1.0);
        // The next opening shows the choice kept.
        pw.openScreen();
        QVERIFY(p->finitePopulationBox()->isChecked());
        QTest::mouseClick(box, Qt::LeftButton);
        QCOMPARE(store::populationOption(store::Population(pw.population),
                                         QStringLiteral("populacao_finita")),
                 std::optional<QString>(QStringLiteral("0")));
        QTest::mouseClick(p->processButton(), Qt::LeftButton);
        QCOMPARE(readTable(pw.file("stat.mdb"), "1")[0].at("Pop_Finita").toDouble(), 0.0);
    }

    // The screen says how many trees were read and accumulated, which were left out and why,
    // and which area of the primary unit the per-hectare values use.
    void theScreenSaysWhatWasLeftOut() {
        ProcessingWindow pw;
        addMeasuredTrees(pw.population, "0002", {{2, 2, "Z00", 1, 3, 2.0, 0.2, "Morta"}});
        testsupport::setVariables(pw.population, {{"Area_UP", 2}});
        pw.choose();
        pw.openScreen();
        ui::ProcessingPanel* p = pw.panel();
        QVERIFY(p);
        QTest::mouseClick(p->processButton(), Qt::LeftButton);
        // Not only the side text: a dialog with the reasons and counts, and where each tree is.
        QCOMPARE(pw.f.prompter.messages.size(), size_t(1));
        const QString dialog = pw.f.prompter.lastMessage();
        QVERIFY2(dialog.startsWith(
                     QStringLiteral("4 árvores lidas, 3 acumuladas; 1 fora: 1 com código Z00.")),
                 qPrintable(dialog));
        QVERIFY2(dialog.contains(QStringLiteral("deb_fai.txt")), qPrintable(dialog));
        const QString text = p->runSummary()->text();
        QVERIFY2(text.startsWith(
                     QStringLiteral("4 árvores lidas, 3 acumuladas; 1 fora: 1 com código Z00.")),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("(2 ha) difere de n US/UP × área da US (2 × 0,5 = "
                                              "1 ha): os valores por hectare usam 1 ha")),
                 qPrintable(text));
    }

    // The screen says whether the run is stratified, or why not (the ordinary run goes on).
    void theScreenSaysWhetherTheRunIsStratified() {
        ProcessingWindow pw;
        for (const char* n : {"0003", "0004"}) {
            testsupport::addHeader(pw.population, n);
            addMeasuredTrees(pw.population, n, {{1, 1, "MMB", 1, 3, 4.0, 0.2, "Maçaranduba"}});
        }
        fielddata::replaceStrata(store::Population(pw.population),
                                 {{"", "Densa", 60}, {"", "Aberta", 40}});
        pw.choose();
        pw.openScreen();
        ui::ProcessingPanel* p = pw.panel();
        QVERIFY(p);
        QTest::mouseClick(p->processButton(), Qt::LeftButton);
        QVERIFY2(p->runSummary()->text().contains(
                     QStringLiteral("Processamento não estratificado: 4 cabeçalho(s) sem "
                                    "fisionomia: UP 0002, 0001, 0003, 0004.")),
                 qPrintable(p->runSummary()->text()));
        {
            store::Database db(pw.file("arboreal.mdb"));
            store::RecordSet r(db, QStringLiteral("Cab_Amostra"));
            int i = 0;
            for (r.moveFirst(); !r.eof(); r.moveNext(), ++i) {
                r.edit();
                r.setValue(QStringLiteral("Fisionomia"), i % 2 ? "Densa" : "Aberta");
                r.update();
            }
        }
        QTest::mouseClick(p->processButton(), Qt::LeftButton);
        QVERIFY2(pw.f.prompter.messages.empty(), qPrintable(pw.f.prompter.lastMessage()));
        QVERIFY2(p->runSummary()->text().contains(
                     QStringLiteral("Processamento estratificado: 2 fisionomias, 100,00 ha.")),
                 qPrintable(p->runSummary()->text()));
        QCOMPARE(readTable(pw.file("estratos.mdb"), "Estratificada").size(), size_t(3));
    }

    void tickedBoxesGoToTheReportsInTheirOrder() {
        ProcessingWindow pw;
        pw.choose();
        pw.openScreen();
        ui::ProcessingPanel* p = pw.panel();
        QVERIFY(p);
        for (int n : {14, 1, 9})
            QTest::mouseClick(p->reportBox(n), Qt::LeftButton, {},
                              p->reportBox(n)->rect().center());
        QCOMPARE(p->tickedReports(), QList<int>({1, 9, 14}));
        QVERIFY(!p->reportBox(12));  // the "ST" rows have no F. box
        QList<QList<int>> handed;
        p->setPrintReports([&handed](const QList<int>& ticked) { handed << ticked; });
        QTest::mouseClick(p->processButton(), Qt::LeftButton);
        QCOMPARE(handed, QList<QList<int>>({{1, 9, 14}}));
    }

    void refusedRunSaysWhyAndWritesNothing() {
        ProcessingWindow pw;
        pw.choose();
        pw.openScreen();
        ui::ProcessingPanel* p = pw.panel();
        QTest::mouseClick(p->processButton(), Qt::LeftButton);
        const QString before = processingtest::resultState(pw.population);
        // One secondary unit per primary unit typed in the variables box, not yet stored.
        paneltest::pressMenuKeys(pw.w, QStringLiteral("VP"));
        auto* text7 = pw.w->panel("Variáveis")->findChild<QLineEdit*>(QStringLiteral("Text7"));
        QVERIFY(text7);
        text7->setFocus();
        text7->selectAll();
        QTest::keyClicks(text7, QStringLiteral("1"));
        QTest::mouseClick(p->processButton(), Qt::LeftButton);
        QVERIFY(pw.f.prompter.lastMessage().contains(
            QStringLiteral("pelo menos 2 unidades secundárias")));
        QCOMPARE(processingtest::resultState(pw.population), before);
    }

    void withoutAPopulationAsksForOne() {
        ProcessingWindow pw;
        pw.openScreen();
        QCOMPARE(pw.f.prompter.lastMessage(), QStringLiteral("Selecione uma População!!!"));
        QVERIFY(!pw.panel()->isVisible());
    }
};

}  // namespace

QTEST_MAIN(ProcessingPanelTest)
#include "processing_panel_test.moc"

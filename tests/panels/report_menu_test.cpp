// The reports of the window: the items of "&Relatórios", the sample chooser Frame1 with its
// button "Relatório", and the processing reports, each report caught by a recording sink in
// place of the print preview.

#include "app/report_menu.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

#include "app/main_window.h"
#include "panels/window_fixture.h"
#include "reports/menu_reports.h"
#include "stats/processing_fixture.h"
#include "store/population_db.h"
#include "ui/processing_panel.h"
#include "ui/sample_chooser_panel.h"
#include "ui/template_chooser_panel.h"

using paneltest::WindowFixture;

namespace {

// Runs the report actions of a real window and checks which templates were printed, in what order
// and with what text. Each test builds its own ReportWindow, whose constructor fills a population,
// opens the window, chooses the population and then installs the menu with the recording factory.
// The tests trigger actions, press access keys or click buttons, and compare the shared Printed
// record with the expected names. Messages to the user land in the fixture's prompter, so a
// refused report can be told from a printed one.
struct Printed {
    // Both lists grow by one entry per printed report, so the same index in names and html means
    // the same report.
    QStringList names;
    QStringList html;
};

// A factory of sinks that all record into one list.
ui::SinkFactory recording(std::shared_ptr<Printed> printed) {
    struct Sink : reports::ReportSink {
        // Shared ownership lets the record outlive the sink that wrote to it.
        std::shared_ptr<Printed> p;
        void print(const reports::RenderedReport& r) override {
            p->names << r.name;
            p->html << r.html();
        }
    };
    // The lambda captures the shared pointer by value, so it stays usable after recording() has
    // returned. The parent widget is ignored because no dialog is opened.
    return [printed](QWidget*) {
        auto sink = std::make_unique<Sink>();
        sink->p = printed;
        // Converting to the base pointer here fixes the lambda's deduced return type as the
        // interface, not the local Sink.
        return std::unique_ptr<reports::ReportSink>(std::move(sink));
    };
}

// A window on one population with two headers (0043 with two trees), chosen.
struct ReportWindow {
    WindowFixture f;
    QString population;
    app::MainWindow* w = nullptr;
    // Set by its initializer before the constructor body runs, so the factory made there captures
    // a valid record.
    std::shared_ptr<Printed> printed = std::make_shared<Printed>();

    ReportWindow() {
        population = f.addPopulation();
        // 0043 is stored before 0002 on purpose for the chooser test, which expects the units
        // sorted and not in stored order.
        testsupport::addHeader(population, "0043", {{"Município", "Belterra"}});
        // This unit gets a header but no trees, and so has no unit database; the chooser test
        // relies on that for its message about 0002.mdb.
        testsupport::addHeader(population, "0002");
        testsupport::addTrees(
            population, "0043",
            {{1, 1, 1, "MMB", 150.5, 12.0, 1, {}}, {2, 2, 1, "ANG", 90.0, 8.5, 2, {}}});
        testsupport::addSpecies(population, "MMB", "Maçaranduba");
        w = &f.open();
        paneltest::choosePopulation(*w, 0);
        app::installReportMenu(*w, recording(printed));
    }
};

}  // namespace

class ReportMenuTest : public QObject {
    Q_OBJECT

private slots:
    void menuItemsPrintTheirRegisters() {
        ReportWindow r;
        QCOMPARE(r.w->state().population.folder(), r.population);
        r.w->showPanel("Fichario");
        for (const char* item : {"Rel_Var", "Cad_Amo", "Cad_Esp"}) {
            QAction* a = r.w->action(QString::fromUtf8(item));
            QVERIFY(a && a->isEnabled());
            a->trigger();
        }
        QCOMPARE(r.printed->names, (QStringList{"var.rpt", "cabeca.rpt", "espécies.rpt"}));
        QVERIFY(r.printed->html[1].contains("Unidade primária 0043"));
        QVERIFY(r.printed->html[1].contains("Belterra"));
        QVERIFY(r.printed->html[2].contains("Maçaranduba"));
        QVERIFY(!r.w->panel("Fichario")->isVisible());
        QVERIFY(r.f.prompter.messages.empty());
    }

    void structureItemsPrintTheProcessedStructure() {
        ReportWindow r;
        // A unit whose trees carry their measures, as the recalculation leaves them.
        testsupport::addHeader(r.population, "0050");
        processingtest::addMeasuredTrees(r.population, "0050",
                                         {{1, 1, "MMB", 1, 3, 1.5, 0.12, "Maçaranduba"},
                                          {2, 2, "ANG", 1, 2, 0.5, 0.05, "Angelim"}});
        // Before any run the reports say that the population must be processed.
        paneltest::pressMenuKeys(r.w, "RFF");
        // A report asked for before any run is still printed; the request to process the
        // population stands in its body, not in a message.
        QCOMPARE(r.printed->names, QStringList{"fitossociologia.rpt"});
        QVERIFY(r.printed->html[0].contains("processe a população"));

        // Processed on the screen: the species by importance, the chart, the two variables.
        testsupport::addTrees(r.population, "0002", {{1, 1, 1, "MMB", 120.0, 10.0, 1, {}}});
        auto* screen = qobject_cast<ui::ProcessingPanel*>(r.w->panel("Stat_Bacia"));
        QVERIFY(screen);
        // Opens the screen, so that its button is visible when the mouse click is sent.
        r.w->action("Vol_Freq")->trigger();
        QTest::mouseClick(screen->processButton(), Qt::LeftButton);
        paneltest::pressMenuKeys(r.w, "RFF");
        paneltest::pressMenuKeys(r.w, "RFD");
        paneltest::pressMenuKeys(r.w, "RFS");
        // The record is not cleared between the two halves: index 0 is the report from before the
        // run, and indices 1 to 3 are the ones printed after it.
        QCOMPARE(r.printed->names, (QStringList{"fitossociologia.rpt", "fitossociologia.rpt",
                                                "distribuicao.rpt", "suficiencia.rpt"}));
        QVERIFY(r.printed->html[1].contains("Maçaranduba"));
        QVERIFY(r.printed->html[2].contains("grafico:distribuicao"));
        QVERIFY(r.printed->html[3].contains("Área basal"));
    }

    void otherReportsListEveryTemplateAndPrintTheChosenOne() {
        ReportWindow r;
        QAction* item = r.w->action("Outros_Rel");
        QVERIFY(item && item->isEnabled());
        QStringList listed;
        // The list is a modal dialog: read it, go down to resumo.rpt with the keys, press Enter.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            auto* list = dialog->findChild<QListWidget*>("Modelos");
            QVERIFY(list);
            for (int i = 0; i < list->count(); ++i) listed << list->item(i)->text();
            const int target =
                int(std::find_if(listed.begin(), listed.end(),
                                 [](const QString& t) { return t.contains("(resumo.rpt)"); }) -
                    listed.begin());
            list->setFocus();
            for (int i = 0; i < target; ++i) QTest::keyClick(list, Qt::Key_Down);
            QTest::keyClick(list, Qt::Key_Return);
        });
        item->trigger();
        QVERIFY(listed.size() >= 40);
        QVERIFY(
            listed.contains("Resumo do inventário florestal   (resumo.rpt) — vazio: a "
                            "população ainda não foi processada (Relatórios › Volume, "
                            "Frequência e Área Basal › Processar)"));
        QVERIFY(std::any_of(listed.begin(), listed.end(), [](const QString& t) {
            return t.startsWith("T 00 - M. cálculo - sp_UP_US — G. (m²)   (mem00a.rpt)");
        }));
        QCOMPARE(r.printed->names, QStringList{"resumo.rpt"});
        QVERIFY(r.printed->html[0].contains("Resumo do inventário florestal"));
        QVERIFY(r.f.prompter.messages.empty());
    }

    // The reports over the register of vegetation types say, while it is empty, that they
    // would print nothing and why; a table with a record loses the note.
    void reportsOfAnEmptyTableSayWhy() {
        ReportWindow r;
        const auto listed = [&r] {
            QStringList texts;
            QTimer::singleShot(0, [&texts] {
                auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                if (!dialog) return;
                auto* list = dialog->findChild<QListWidget*>("Modelos");
                for (int i = 0; list && i < list->count(); ++i) texts << list->item(i)->text();
                dialog->reject();
            });
            ui::chooseTemplate(r.w, r.w->state().population);
            return texts;
        };
        const auto entry = [](const QStringList& texts, const QString& name) {
            for (const QString& t : texts)
                if (t.contains("(" + name + ")")) return t;
            return QString();
        };
        const QString why = "vazio: o cadastro de fisionomias (estratos) ainda não tem registros";
        QStringList texts = listed();
        for (const char* name : {"fis_are.rpt", "fis_ger.rpt", "fis_loc.rpt", "fisio.rpt"})
            QVERIFY2(entry(texts, name).contains(why), qPrintable(entry(texts, name)));
        QVERIFY(!entry(texts, "var.rpt").contains("vazio"));
        QVERIFY(entry(texts, "resumo.rpt").contains("vazio: a população ainda não foi processada"));
        {
            store::Database db(r.w->state().population.file("fisio.mdb"));
            store::RecordSet area(db, "Area");
            area.addNew();
            area.update();
        }
        texts = listed();
        QVERIFY(!entry(texts, "fis_are.rpt").contains("vazio"));
        QVERIFY(entry(texts, "fis_ger.rpt").contains(why));
    }

    void theChooserListsTheUnitsAndPrintsTheChosenOne() {
        ReportWindow r;
        // Another panel is put on show first, so that finding Frame1 alone proves that the chooser
        // hid it.
        r.w->showPanel("Variáveis");
        r.w->action("Dad_Amo")->trigger();
        QCOMPARE(paneltest::visiblePanels(*r.w), QStringList{"Frame1"});
        QWidget& chooser = *r.w->panel("Frame1");
        QComboBox* list = chooser.findChild<QComboBox*>("Cmb_Amostras");
        QVERIFY(list);
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->itemText(0), QStringLiteral("0002"));
        QCOMPARE(list->itemText(1), QStringLiteral("0043"));
        // Until a unit is chosen the box shows the prompt text, which the button must not take for
        // a unit number.
        QCOMPARE(list->currentText(), reports::samplePrompt);

        auto* button = chooser.findChild<QPushButton*>("Rel_Campo");
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);  // nothing chosen yet
        QVERIFY(r.printed->names.isEmpty());

        list->setCurrentIndex(1);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(r.printed->names, QStringList{"amostra.rpt"});
        QVERIFY(chooser.isVisible());  // the selection frame stays shown
        QVERIFY(r.printed->html[0].contains("Dados de Campo da Amostra 0043"));
        // The stored 150.5 is expected with a decimal comma.
        QVERIFY(r.printed->html[0].contains("150,5"));
        // Printing a unit also leaves the window's shared tree source on that unit's database.
        QVERIFY(r.w->state().trees.pointsAt(store::unitDatabasePath(r.population, "0043")));

        // A typed number without a database is named in a message; nothing is printed.
        list->lineEdit()->setText("0002");
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(r.printed->names.size(), 1);
        // The count covers the whole test, so it also shows that the click with nothing chosen
        // gave no message.
        QCOMPARE(int(r.f.prompter.messages.size()), 1);
        QVERIFY(r.f.prompter.messages[0].text.contains("0002.mdb"));
    }

    void processarPrintsTheTickedBoxesInTheirOrder() {
        ReportWindow r;
        auto* screen = qobject_cast<ui::ProcessingPanel*>(r.w->panel("Stat_Bacia"));
        QVERIFY(screen);
        // A recalculated tree: its DAP class and measures stored.
        testsupport::addUnitRecords(r.population, "0002",
                                    {{{"Nº", 1},
                                      {"US", 1},
                                      {"Piq", 1},
                                      {"Código", "MMB"},
                                      {"CAP", 120.0},
                                      {"H_Com", 10.0},
                                      {"QL", 1},
                                      {"C_CAP", 3},
                                      {"Volume", 1.5},
                                      {"Area_Basal", 0.11}}});
        // Connects the ticked boxes to the recording sink; this has to be done before the click,
        // or the run would have no recorder to print to.
        app::installProcessingReports(*r.w, *screen, recording(r.printed));
        r.w->action("Vol_Freq")->trigger();
        QVERIFY(screen->isVisible());
        // Ticked from high to low, while the names below are expected for 1, 8, 13, so the order
        // of ticking must not matter.
        for (int n : {13, 8, 1}) screen->reportBox(n)->setChecked(true);
        QTest::mouseClick(screen->processButton(), Qt::LeftButton);
        QCOMPARE(r.printed->names, (QStringList{"mem00a.rpt", "tab02b.rpt", "stat_6a.rpt"}));
        QVERIFY(r.printed->html[2].contains("ST 03 - Geral da População"));
    }

    void processingReportsComeInBoxOrderThenTheRunGoesOn() {
        ReportWindow r;
        auto sink = recording(r.printed)(r.w);
        // Takes away the template of report 3 from the population folder, to make one report in
        // the middle of the list fail.
        QFile::remove(r.population + "/mem00c.rpt");
        // Calls the printing directly, without a run. The numbers 14, 3, 1 are handled as 1, 3,
        // 14: the first prints, 3 gives a message naming mem00c.rpt, and 14 still prints.
        app::printProcessingReports(*r.w, {14, 3, 1}, *sink);
        QCOMPARE(r.printed->names, (QStringList{"mem00a.rpt", "stat_6b.rpt"}));
        QCOMPARE(int(r.f.prompter.messages.size()), 1);
        QVERIFY(r.f.prompter.messages[0].text.contains("mem00c.rpt"));
    }
};

QTEST_MAIN(ReportMenuTest)
#include "report_menu_test.moc"

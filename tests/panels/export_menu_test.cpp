// Through the real window: "&Arquivo" › "&Exportar planilha…" disabled until a population is
// chosen, then the save dialog answered by the keyboard, for a workbook and for a folder of CSV
// files, and the message naming what was written.

#include "app/export_menu.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "panels/window_fixture.h"
#include "stats/processing_fixture.h"
#include "stats/processing_run.h"

using namespace paneltest;

namespace {

// A processed population of two primary units.
QString processedPopulation(WindowFixture& f) {
    const QString pop = f.addPopulation();
    for (const char* n : {"0001", "0002"}) testsupport::addHeader(pop, n);
    testsupport::setVariables(pop, {{"Nro_US", 2}, {"Area_US", 0.5}, {"Area_Pop", 100}});
    processingtest::addMeasuredTrees(pop, "0001",
                                     {{1, 1, "MMB", 1, 2, 1.0, 0.5, "Maçaranduba"},
                                      {2, 2, "MMB", 1, 2, 3.0, 0.25, "Maçaranduba"}});
    processingtest::addMeasuredTrees(pop, "0002", {{1, 1, "MMB", 1, 2, 2.0, 0.5, "Maçaranduba"}});
    stats::processPopulation(store::Population(pop), {"0001", "0002"},
                             fielddata::processingVariables(processingtest::variables(pop)));
    return pop;
}

// Answers the save dialog once it is open (it opens inside the menu's key press): the type
// chosen in its list by the arrow keys, the name typed into its name box, accepted.
void answerDialog(const QString& target, bool csv, bool* answered, int tries = 100) {
    QTimer::singleShot(20, [=] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != app::exportDialogName) {
            if (tries > 0) answerDialog(target, csv, answered, tries - 1);
            return;
        }
        if (csv) {
            auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            types->setFocus();
            QTest::keyClick(types, Qt::Key_Down);
        }
        // The dialog opens beside the population folder, where the files are to go.
        if (dialog->directory() != QFileInfo(target).absoluteDir())
            qWarning("the dialog opened in %s", qPrintable(dialog->directory().path()));
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        name->setFocus();
        name->selectAll();
        QTest::keyClicks(name, QFileInfo(target).fileName());
        if (QWidget* completer = QApplication::activePopupWidget()) completer->close();
        QTest::keyClick(name, Qt::Key_Return);
        *answered = true;
        // A dialog still open (a name it refused) would hold the test: it is closed.
        QTimer::singleShot(500, [] {
            if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
                d->reject();
        });
    });
}

}  // namespace

class ExportMenuTest : public QObject {
    Q_OBJECT

private slots:
    void disabledUntilAPopulationIsChosen() {
        WindowFixture f;
        processedPopulation(f);
        app::MainWindow& w = f.open();
        QAction* item = w.action(app::exportItemName);
        QVERIFY(item);
        QVERIFY(!item->isEnabled());
        choosePopulation(w, 0);
        QVERIFY(item->isEnabled());
        // "&Selecionar" gives the choice up: the item is disabled again when the menu opens.
        pressMenuKeys(&w, QStringLiteral("APS"));
        pressMenuKeys(&w, QStringLiteral("A"));
        QVERIFY(!item->isEnabled());
        closeMenus();
    }

    void workbookAndCsvFolderThroughTheDialog() {
        WindowFixture f;
        processedPopulation(f);
        app::MainWindow& w = f.open();
        choosePopulation(w, 0);

        bool answered = false;
        const QString workbook = f.folder.file("resultado.xlsx");
        answerDialog(workbook, false, &answered);
        pressMenuKeys(&w, QStringLiteral("AE"));
        QVERIFY(answered);
        QVERIFY2(QFileInfo(workbook).isFile(), qPrintable(f.prompter.lastMessage()));
        QCOMPARE(f.prompter.messages.back().icon, host::Prompter::Icon::Information);
        QVERIFY2(f.prompter.lastMessage().startsWith(QStringLiteral("Gravado: ") +
                                                     QDir::toNativeSeparators(workbook)),
                 qPrintable(f.prompter.lastMessage()));

        answered = false;
        const QString folder = f.folder.file("planilhas");
        answerDialog(folder, true, &answered);
        pressMenuKeys(&w, QStringLiteral("AE"));
        QVERIFY(answered);
        QCOMPARE(QDir(folder).entryList({"*.csv"}, QDir::Files, QDir::Name),
                 (QStringList{"arvores.csv", "cadastro.csv", "carbono.csv", "classes_dap.csv",
                              "distribuicao.csv", "especies.csv", "estoque_comercial.csv",
                              "estratos.csv", "fitossociologia.csv", "resumo.csv",
                              "suficiencia.csv", "unidades.csv"}));
        QVERIFY2(f.prompter.lastMessage().startsWith(QStringLiteral("Gravados: ")),
                 qPrintable(f.prompter.lastMessage()));
    }
};

QTEST_MAIN(ExportMenuTest)
#include "export_menu_test.moc"

// Through the real window: "&Arquivo" › "&Importar" with its two items; a migration of the
// older population Pop_07 that ends with the new population chosen and its summary in a
// dialog whose text can be copied; a field sheet imported into the chosen population, and a
// sheet with bad lines that writes nothing and lists them.

#include "app/import_menu.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include "panels/fichario_window.h"
#include "panels/window_fixture.h"

using paneltest::FicharioWindow;
using paneltest::WindowFixture;

namespace {

// The text of the dialog the import ended with, which is then closed.
QString dialogText(app::MainWindow& w) {
    auto* dialog = w.findChild<QDialog*>("Dlg_Texto");
    if (!dialog) return {};
    auto* box = dialog->findChild<QPlainTextEdit*>("Txt_Texto");
    const QString text = box ? box->toPlainText() : QString();
    dialog->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return text;
}

int treeCount(const QString& unitFile) {
    store::Database db(unitFile);
    return store::RecordSet(db, "0").recordCount();
}

}  // namespace

class ImportMenuTest : public QObject {
    Q_OBJECT

private slots:
    void itemsSitUnderArquivo() {
        WindowFixture f;
        app::MainWindow& w = f.open();
        QMenu* importar = w.menu("Importar");
        QVERIFY(importar);
        QVERIFY(w.menu("Arquivo")->actions().contains(importar->menuAction()));
        for (const char* item : {"Importar_Mdb", "Importar_Csv"}) {
            QAction* a = w.action(QString::fromUtf8(item));
            QVERIFY2(a && a->isEnabled(), item);
        }
        QCOMPARE(w.action("Importar_Mdb")->text(), QString("População antiga (.mdb)…"));
        QCOMPARE(w.action("Importar_Csv")->text(), QString("Planilha de campo (.csv, .xlsx)…"));
    }

    void migrationChoosesTheNewPopulation() {
        if (const QString missing = testsupport::missingFixtures(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        WindowFixture f;
        f.addPopulation();
        app::MainWindow& w = f.open();
        app::migrateLegacyPopulation(w, testsupport::fixturesFolder() + "/legacy/Pop_07");
        QCOMPARE(w.state().population.folder(), f.populationPath(2));
        QCOMPARE(w.populationList()->count(), 2);
        auto* dialog = w.findChild<QDialog*>("Dlg_Texto");
        QVERIFY(dialog);
        dialog->findChild<QPushButton*>("Cmd_Copiar")->click();
        QVERIFY(QApplication::clipboard()->text().contains("População migrada: " +
                                                           f.populationPath(2)));
        const QString text = dialogText(w);
        QVERIFY2(text.contains("unidades amostrais: 5; árvores: 76"), qPrintable(text));
        QCOMPARE(treeCount(f.populationPath(2) + "/0001.mdb"), 19);
    }

    void aBadSourceIsShownAndLeavesNoPopulation() {
        WindowFixture f;
        app::MainWindow& w = f.open();
        app::migrateLegacyPopulation(w, f.appFolder() + "/Ori");
        QVERIFY(dialogText(w).contains("arboreal.mdb"));
        QVERIFY(!QFileInfo::exists(f.populationPath(1)));
    }

    void sheetGoesIntoTheChosenPopulation() {
        FicharioWindow t([](const QString& pop) {
            testsupport::addHeader(pop, "0001");
            testsupport::addTrees(pop, "0001", {testsupport::codedTree("ANG", 90, 10)});
        });
        const QString sheet = t.f.folder.file("campo.csv");
        QFile out(sheet);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("UP;US;Cod;CAP;Altura;QL\r\n1;1;CUM;120,5;14;1\r\n2;3;MMB;80;9;2\r\n");
        out.close();
        const QString species = t.f.folder.file("especies.csv");
        QFile register_(species);
        QVERIFY(register_.open(QIODevice::WriteOnly));
        register_.write("Código;Nome vulgar\nCUM;Cumaru\n");
        register_.close();
        fielddata::SheetImportOptions options;
        options.speciesSheet = species;
        app::importFieldSheet(*t.w, sheet, options);
        const QString text = dialogText(*t.w);
        QVERIFY2(text.contains("Árvores: 2 em 2 unidades amostrais"), qPrintable(text));
        QVERIFY2(text.contains("Espécies adicionadas ao cadastro: 1."), qPrintable(text));
        QCOMPARE(treeCount(t.population + "/0001.mdb"), 2);
        QCOMPARE(treeCount(t.population + "/0002.mdb"), 1);
        QCOMPARE(t.w->state().population.folder(), t.population);

        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write("UP;US;CAP;QL\n1;9;100;1\n1;1;abc;1\n");
        out.close();
        options = {};
        options.replace = true;
        app::importFieldSheet(*t.w, sheet, options);
        const QString errors = dialogText(*t.w);
        QVERIFY2(errors.contains("campo.csv, linha 2, coluna US"), qPrintable(errors));
        QVERIFY(errors.contains("campo.csv, linha 3, coluna CAP"));
        QCOMPARE(treeCount(t.population + "/0001.mdb"), 2);
    }

    // Eight trees typed by hand in unit 0001, a sheet with one tree of 0001: the question says
    // what would go, Enter keeps them, Cancelar imports nothing, Sim replaces them and the
    // summary says how many were; a species sheet not chosen leaves the trees imported.
    void replacingTypedTreesIsAskedWithTheirCount_data() {
        using Answer = host::Prompter::Answer;
        QTest::addColumn<QList<int>>("answers");  // Answer values, in the order asked
        QTest::addColumn<int>("treesAfter");
        QTest::addColumn<QString>("summary");  // a line the summary holds; empty: no dialog
        QTest::newRow("Enter, Enter") << QList<int>{} << 9
                                      << "Árvores que já existiam mantidas: 8 árvores da "
                                         "unidade 0001.";
        QTest::newRow("Cancelar") << QList<int>{int(Answer::Cancel)} << 8 << QString();
        QTest::newRow("Não, Cancelar")
            << QList<int>{int(Answer::No), int(Answer::Cancel)} << 8 << QString();
        QTest::newRow("Sim, species sheet not chosen")
            << QList<int>{int(Answer::Yes), int(Answer::Yes)} << 1
            << "Árvores substituídas (apagadas antes da importação): 8 árvores da unidade 0001.\n"
               "Nenhuma planilha de espécies foi escolhida: o cadastro de espécies não mudou.";
    }
    void replacingTypedTreesIsAskedWithTheirCount() {
        QFETCH(QList<int>, answers);
        QFETCH(int, treesAfter);
        QFETCH(QString, summary);
        FicharioWindow t([](const QString& pop) {
            testsupport::addHeader(pop, "0001");
            std::vector<testsupport::Tree> typed(8, testsupport::codedTree("ANG", 90, 10));
            testsupport::addTrees(pop, "0001", typed);
        });
        const QString sheet = t.f.folder.file("campo.csv");
        QFile out(sheet);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("UP;US;Cod;CAP;Altura;QL\r\n1;1;CUM;120,5;14;1\r\n");
        out.close();
        t.f.prompter.clear();
        for (int a : answers) t.f.prompter.askAnswers.push_back(host::Prompter::Answer(a));
        app::askAndImportFieldSheet(*t.w, sheet, [] { return QString(); });
        const auto& asked = t.f.prompter.questions.at(0);
        QVERIFY2(asked.text.contains("8 árvores da unidade 0001"), qPrintable(asked.text));
        QCOMPARE(asked.byDefault, host::Prompter::Answer::No);
        QVERIFY(asked.withCancel);
        const QString text = dialogText(*t.w);
        if (summary.isEmpty()) {
            QCOMPARE(text, QString());
            QCOMPARE(t.w->statusBar()->currentMessage(),
                     QStringLiteral("Importação da planilha cancelada: nada foi gravado."));
        } else
            QVERIFY2(text.contains(summary), qPrintable(text));
        QCOMPARE(treeCount(t.population + "/0001.mdb"), treesAfter);
    }

    // A sheet imported once: choosing it again asks whether to import it again, Enter imports
    // nothing, Sim imports its trees a second time; the record lists both imports.
    void aSheetImportedBeforeIsAskedAboutWithNoAsDefault() {
        FicharioWindow t([](const QString&) {});
        const QString sheet = t.f.folder.file("campo.csv");
        QFile out(sheet);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("UP;US;CAP;QL\n1;1;120;1\n1;2;80;1\n");
        out.close();
        app::askAndImportFieldSheet(*t.w, sheet, [] { return QString(); });
        QVERIFY(dialogText(*t.w).contains("Árvores: 2 em 1 unidades amostrais"));

        t.f.prompter.clear();
        app::askAndImportFieldSheet(*t.w, sheet, [] { return QString(); });
        const auto& asked = t.f.prompter.questions.at(0);
        QVERIFY2(asked.text.contains("já foi importada nesta população em"),
                 qPrintable(asked.text));
        QCOMPARE(asked.byDefault, host::Prompter::Answer::No);
        QCOMPARE(t.f.prompter.questions.size(), size_t(1));
        QCOMPARE(dialogText(*t.w), QString());
        QCOMPARE(treeCount(t.population + "/0001.mdb"), 2);

        t.f.prompter.clear();
        t.f.prompter.askAnswers = {host::Prompter::Answer::Yes, host::Prompter::Answer::No,
                                   host::Prompter::Answer::No};
        app::askAndImportFieldSheet(*t.w, sheet, [] { return QString(); });
        QVERIFY(dialogText(*t.w).contains("Importada de novo"));
        QCOMPARE(treeCount(t.population + "/0001.mdb"), 4);

        t.w->action("Importar_Lista")->trigger();
        const QString listed = dialogText(*t.w);
        QVERIFY2(listed.contains("Planilhas importadas (2):"), qPrintable(listed));
        QVERIFY(listed.contains("campo.csv: 2 árvores em 1 unidades amostrais"));
    }
};

QTEST_MAIN(ImportMenuTest)
#include "import_menu_test.moc"

// Choosing a population from Cmb_Pop, "&Selecionar" and "&Criar".

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStatusBar>
#include <QTest>
#include <functional>

#include "app/main_window.h"
#include "panels/window_fixture.h"
#include "store/population_db.h"

using paneltest::WindowFixture;

namespace {

// One row for each source the choice sets. The source is a function and not a pointer because
// every test has a state of its own. The lambdas spell out their return type: without it they
// would return a DataSource by value instead of the one in the state.
struct Expected {
    const char* label;
    std::function<store::DataSource&(ui::AppState&)> source;
    const char* file;
    const char* table;
};

// Where the choice points every source, in the order it points them.
const std::vector<Expected> expectedSources{
    {"Data1", [](ui::AppState& s) -> store::DataSource& { return s.headers; }, "arboreal.mdb",
     "Cab_Amostra"},
    {"Data3", [](ui::AppState& s) -> store::DataSource& { return s.headingLine; }, "titulo.mdb",
     "Tit"},
    {"Data4", [](ui::AppState& s) -> store::DataSource& { return s.speciesRegister; },
     "arboreal.mdb", "Cad_Espécies"},
    {"Data7", [](ui::AppState& s) -> store::DataSource& { return s.variables; }, "var.mdb", "0"},
    {"Data8(1)", [](ui::AppState& s) -> store::DataSource& { return s.results[1]; }, "calc.mdb",
     "0"},
    {"Data8(2)", [](ui::AppState& s) -> store::DataSource& { return s.results[2]; }, "calc.mdb",
     "0"},
    {"Data8(3)", [](ui::AppState& s) -> store::DataSource& { return s.results[3]; }, "calc.mdb",
     "0"},
    {"Data8(7)", [](ui::AppState& s) -> store::DataSource& { return s.results[7]; }, "calc_fis.mdb",
     "0"},
    {"Data8(8)", [](ui::AppState& s) -> store::DataSource& { return s.results[8]; }, "calc_fis.mdb",
     "0"},
    {"Data8(9)", [](ui::AppState& s) -> store::DataSource& { return s.results[9]; }, "calc_fis.mdb",
     "0"},
    {"Data8(10)", [](ui::AppState& s) -> store::DataSource& { return s.results[10]; }, "stat.mdb",
     "0"},
    {"Data8(11)", [](ui::AppState& s) -> store::DataSource& { return s.results[11]; }, "stat.mdb",
     "0"},
    {"Data8(13)", [](ui::AppState& s) -> store::DataSource& { return s.results[13]; }, "stat.mdb",
     "1"},
    {"Data8(14)", [](ui::AppState& s) -> store::DataSource& { return s.results[14]; }, "stat.mdb",
     "1"},
    {"Data9", [](ui::AppState& s) -> store::DataSource& { return s.reportHeading; }, "titulo.mdb",
     "Tit"},
};

// Checks the whole table against one population folder. The label in the failure message tells
// which source is wrong. A failed QVERIFY2 marks the test as failed but returns from this function
// only.
void verifySourcesPointAt(ui::AppState& state, const QString& folder) {
    for (const Expected& e : expectedSources) {
        store::DataSource& source = e.source(state);
        QVERIFY2(source.isOpen(), e.label);
        QVERIFY2(source.pointsAt(folder + "/" + e.file), e.label);
        // The names are UTF-8 literals, and "Cad_Espécies" has an accent, so they are decoded
        // explicitly.
        QVERIFY2(source.tableName() == QString::fromUtf8(e.table), e.label);
    }
}

}  // namespace

class PopulationChoiceTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after each test and data row. Choosing a population makes its folder the
    // current one, so the process is moved out before the next test starts.
    void cleanup() { QDir::setCurrent(QDir::tempPath()); }

    void choosingPointsEverySourceInOrder() {
        WindowFixture f;
        const QString pop1 = f.addPopulation();
        testsupport::addHeader(pop1, "0043");
        testsupport::addHeader(pop1, "0044");
        app::MainWindow& w = f.open();
        QStringList refreshed;
        for (const Expected& e : expectedSources)
            e.source(w.state()).addListener([&refreshed, label = e.label] { refreshed << label; });
        QStringList chosen;
        connect(&w, &app::MainWindow::populationChosen, [&](const QString& p) { chosen << p; });

        paneltest::choosePopulation(w, 0);

        QVERIFY(f.prompter.messages.empty());
        QCOMPARE(w.state().population.folder(), pop1);
        QVERIFY(w.state().populationChosen());
        // Named, not by its path: the path is the entry's tooltip.
        QCOMPARE(w.populationList()->currentText(), QStringLiteral("Pop_01"));
        QCOMPARE(w.populationList()->itemData(0, Qt::ToolTipRole).toString(), pop1);
        QCOMPARE(w.windowTitle(), QStringLiteral("Inventário Florestal - Conglomerados - Pop_01"));
        QCOMPARE(QFileInfo(QDir::currentPath()).canonicalFilePath(),
                 QFileInfo(pop1).canonicalFilePath());
        QVERIFY(!w.panel("frm_Pop")->isVisible());
        verifySourcesPointAt(w.state(), pop1);
        QStringList order;
        for (const Expected& e : expectedSources) order << e.label;
        refreshed.removeDuplicates();
        QCOMPARE(refreshed, order);
        QCOMPARE(w.state().headers.value("Número").toString(), QString("0043"));
        QCOMPARE(chosen, QStringList{pop1});
        QVERIFY(!w.state().trees.isOpen());
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    // Choosing another population moves every source but Data2, which keeps the sample unit
    // last opened until the tree tab opens again.
    void choosingAnotherKeepsData2() {
        WindowFixture f;
        const QString pop1 = f.addPopulation();
        const QString pop2 = f.addPopulation();
        testsupport::addTrees(pop1, "0043", {{1, 1, 1, "A01", 60.0, 10.0, 1, {}}});
        app::MainWindow& w = f.open();
        paneltest::choosePopulation(w, 0);
        const QString unit = store::unitDatabasePath(pop1, "0043");
        w.state().trees.point(unit, "0");
        w.state().trees.refresh();

        paneltest::pressMenuKeys(&w, "APS");
        QVERIFY(!w.state().populationChosen());
        QCOMPARE(w.populationList()->currentIndex(), -1);
        QVERIFY(w.panel("frm_Pop")->isVisible());
        verifySourcesPointAt(w.state(), pop1);  // until another entry is chosen

        paneltest::choosePopulation(w, 1);
        QVERIFY(f.prompter.messages.empty());
        QCOMPARE(w.state().population.folder(), pop2);
        QCOMPARE(w.windowTitle(), QStringLiteral("Inventário Florestal - Conglomerados - Pop_02"));
        verifySourcesPointAt(w.state(), pop2);
        QVERIFY(w.state().trees.pointsAt(unit));
    }

    // A replacement of the result files cut off by a crash (stat.mdb renamed, calc.mdb not yet)
    // is finished before the sources open the files.
    void choosingFinishesAPendingReplacement() {
        WindowFixture f;
        const QString pop = f.addPopulation();
        const QString calc = store::fileIn(pop, "calc.mdb");
        // The copy ending in ".processando" is the new calc.mdb waiting to take the old one's
        // place.
        QVERIFY(QFile::copy(calc, calc + ".processando"));
        {
            store::Database db(calc + ".processando");
            // The extra row 'novo' tells the new file from the old. The table's name is in double
            // quotes because a bare 0 would be read as a number. The block around this closes the
            // database before the window uses the file.
            db.sqlite().exec("INSERT INTO \"0\" (\"sp_amo_fisio\") VALUES ('novo')");
        }
        QFile manifest(QDir(pop).filePath("substituicao.pendente"));
        QVERIFY(manifest.open(QIODevice::WriteOnly));
        // The list names both files, but only calc.mdb has a waiting copy, which marks stat.mdb as
        // already renamed.
        manifest.write("calc.mdb\nstat.mdb\n");
        manifest.close();
        app::MainWindow& w = f.open();

        paneltest::choosePopulation(w, 0);

        QVERIFY(f.prompter.messages.empty());
        // The list and the waiting copy must both be gone, or the next choice would find the
        // replacement still pending.
        QVERIFY(!QFileInfo::exists(manifest.fileName()));
        QVERIFY(!QFileInfo::exists(calc + ".processando"));
        store::Database db(calc);
        SQLite::Statement count(db.sqlite(),
                                "SELECT count(*) FROM \"0\" WHERE \"sp_amo_fisio\" = 'novo'");
        QVERIFY(count.executeStep());
        // One row 'novo' in calc.mdb shows that the waiting copy replaced the old file and was not
        // merely deleted.
        QCOMPARE(count.getColumn(0).getInt(), 1);
    }

    // The first column picks the damage done in the test; the second is the name that the message
    // must contain. For a missing folder that is the folder's name instead of a file's.
    void badPopulationIsNamedAndNotChosen_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("named");
        QTest::newRow("older Jet file") << "jet"
                                        << "arboreal.mdb";
        QTest::newRow("not a database") << "text"
                                        << "stat.mdb";
        QTest::newRow("folder gone") << "remove"
                                     << "Pop_01";
    }

    // A population whose files cannot all be opened says which file and stays unchosen: no
    // source is left on it, and the prompt is back in the list.
    void badPopulationIsNamedAndNotChosen() {
        QFETCH(QString, damage);
        QFETCH(QString, named);
        WindowFixture f;
        const QString pop1 = f.addPopulation();
        // The window is opened before the damage is done, so that the scan still lists the
        // population; a folder removed earlier would give no entry to choose.
        app::MainWindow& w = f.open();
        if (damage == "jet") {
            if (const QString why = testsupport::missingFixtures(); !why.isEmpty())
                QSKIP(qPrintable(why));
            const QString target = store::fileIn(pop1, "arboreal.mdb");
            // QFile::copy() does not overwrite, so the good file has to go first.
            QVERIFY(QFile::remove(target));
            QVERIFY(
                QFile::copy(testsupport::fixturesFolder() + "/legacy/jet4-datetest.mdb", target));
        } else if (damage == "text") {
            QFile file(store::fileIn(pop1, "stat.mdb"));
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // The file closes at the end of this branch, so the text is on disk before the choice.
            // stat.mdb comes late in the order of the sources, after arboreal.mdb, titulo.mdb,
            // var.mdb and the calc files.
            file.write("isto não é um banco de dados\r\n");
        } else {
            QVERIFY(QDir(pop1).removeRecursively());
        }

        paneltest::choosePopulation(w, 0);

        // Many sources use the damaged population, yet the user gets a single message.
        QCOMPARE(f.prompter.messages.size(), size_t(1));
        QVERIFY2(f.prompter.lastMessage().contains(named), qPrintable(f.prompter.lastMessage()));
        QCOMPARE(f.prompter.messages.back().icon, host::Prompter::Icon::Error);
        if (damage == "jet") QVERIFY(f.prompter.lastMessage().contains("Jet"));
        QVERIFY(!w.state().populationChosen());
        QCOMPARE(w.populationList()->currentIndex(), -1);
        QCOMPARE(w.windowTitle(), QString("Inventário Florestal - Conglomerados"));
        QVERIFY(w.panel("frm_Pop")->isVisible());
        // Sources on files that are still good must be closed too, so that no part of the window
        // works on a population that was refused.
        for (const Expected& e : expectedSources) QVERIFY2(!e.source(w.state()).isOpen(), e.label);
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    // "&Criar" fills the first gap; the list is not refreshed until "&Selecionar".
    void criarFillsTheFirstGap() {
        WindowFixture f;
        f.addPopulationsWithAGap();
        app::MainWindow& w = f.open();
        QCOMPARE(w.populationList()->count(), 2);

        paneltest::pressMenuKeys(&w, "APC");

        QVERIFY(f.prompter.messages.empty());
        QVERIFY(QFileInfo::exists(f.populationPath(3) + "/arboreal.mdb"));
        QVERIFY(QFileInfo::exists(f.populationPath(3) + "/zona.rpt"));
        QVERIFY(w.statusBar()->currentMessage().startsWith("População criada: Pop_03."));
        QCOMPARE(w.populationList()->count(), 2);
        QVERIFY(!w.state().populationChosen());
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);

        paneltest::pressMenuKeys(&w, "APS");
        QCOMPARE(paneltest::listEntries(w),
                 (QStringList{f.populationPath(1), f.populationPath(2), f.populationPath(3),
                              f.populationPath(4)}));
    }

    void criarWithAllNinetyNineSaysNothing() {
        WindowFixture f;
        for (int n = 1; n <= 99; ++n) QVERIFY(QDir().mkdir(f.populationPath(n)));
        app::MainWindow& w = f.open();
        QCOMPARE(w.populationList()->count(), 99);
        paneltest::pressMenuKeys(&w, "APC");
        QVERIFY(f.prompter.messages.empty());
        QCOMPARE(QDir(f.appFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 102);
        QVERIFY(!QFileInfo::exists(f.appFolder() + "/Pop_100"));
        QVERIFY(w.statusBar()->currentMessage().startsWith("Nenhuma população criada"));
    }

    void criarWithoutTemplatesSaysWhichFile() {
        // The argument false gives an application folder without the templates from which "&Criar"
        // fills a population.
        WindowFixture f(false);
        app::MainWindow& w = f.open();
        paneltest::pressMenuKeys(&w, "APC");
        QCOMPARE(f.prompter.messages.size(), size_t(1));
        QCOMPARE(f.prompter.messages.back().icon, host::Prompter::Icon::Error);
        QVERIFY2(f.prompter.lastMessage().contains("amo_rel.mdb"),
                 qPrintable(f.prompter.lastMessage()));
        // A creation that fails must leave no folder behind, or the next scan would list an
        // incomplete population.
        QVERIFY(!QFileInfo::exists(f.populationPath(1)));
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }
};

QTEST_MAIN(PopulationChoiceTest)
#include "population_choice_test.moc"

// Through the real window: "&Arquivo" › "Pas&ta das populações…" answered by the keyboard moves
// the population list to the folder chosen, remembers it for the next start and makes "&Criar"
// create there; "&Arquivo" › "Exportar &mapa (GeoPackage)…" writes the map of the chosen
// population and says which units were left out and why.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include "app/map_export_menu.h"
#include "app/populations_folder_menu.h"
#include "panels/window_fixture.h"
#include "stats/processing_fixture.h"
#include "stats/processing_run.h"
#include "store/error.h"
#include "workspace/program_folders.h"

using namespace paneltest;

namespace {

// Answers the dialog of that name once it is open: the name of `path` typed into its name box
// (the dialog opens in the folder of `path`, which is checked), accepted.
void answerDialog(const QString& dialogName, const QString& path, bool* answered, int tries = 100) {
    QTimer::singleShot(20, [=] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != dialogName) {
            if (tries > 0) answerDialog(dialogName, path, answered, tries - 1);
            return;
        }
        if (dialog->directory() != QFileInfo(path).absoluteDir())
            qWarning("the dialog opened in %s", qPrintable(dialog->directory().path()));
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        name->setFocus();
        name->selectAll();
        QTest::keyClicks(name, QFileInfo(path).fileName());
        if (QWidget* completer = QApplication::activePopupWidget()) completer->close();
        QTest::keyClick(name, Qt::Key_Return);
        *answered = true;
        QTimer::singleShot(500, [] {
            if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
                d->reject();
        });
    });
}

}  // namespace

class MapAndFolderMenuTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // The remembered folder goes to a settings file of the test's own.
        QStandardPaths::setTestModeEnabled(true);
    }
    void cleanup() {
        QFile::remove(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                      "/inventario-florestal/inventario.conf");
    }

    void populationsFolderChosenListedRememberedAndCreatedIn() {
        WindowFixture f;
        f.addPopulation();  // Pop_01 beside the program
        const QString chosen = f.folder.file("minhas-populacoes");
        QVERIFY(QDir().mkpath(chosen));
        testsupport::createPopulation(chosen);
        testsupport::createPopulation(chosen);
        app::MainWindow& w = f.open();
        QCOMPARE(w.populationList()->count(), 1);

        bool answered = false;
        answerDialog(app::populationsFolderDialogName, chosen, &answered);
        pressMenuKeys(&w, QStringLiteral("AT"));
        QVERIFY(answered);
        QVERIFY2(f.prompter.messages.empty(), qPrintable(f.prompter.lastMessage()));
        QCOMPARE(w.state().populationsFolder, chosen);
        QCOMPARE(workspace::rememberedPopulationsFolder(), chosen);
        QCOMPARE(listEntries(w), (QStringList{chosen + "/Pop_01", chosen + "/Pop_02"}));
        QVERIFY(w.panel("frm_Pop")->isVisible());

        // "&Criar" creates in the chosen folder, not beside the program.
        pressMenuKeys(&w, QStringLiteral("APC"));
        QVERIFY(QFileInfo(chosen + "/Pop_03/arboreal.mdb").isFile());
        QVERIFY(!QFileInfo::exists(f.populationPath(2)));
    }

    void aFolderThatCannotBeMadeIsRefusedAndNothingChanges() {
        WindowFixture f;
        f.addPopulation();
        app::MainWindow& w = f.open();
        QFile file(f.folder.file("arquivo"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY_THROWS_EXCEPTION(store::Error,
                                 app::usePopulationsFolder(w, f.folder.file("arquivo/Pops")));
        QCOMPARE(w.state().populationsFolder, f.appFolder());
        QVERIFY(workspace::rememberedPopulationsFolder().isEmpty());
    }

    void mapOfTheChosenPopulation() {
        WindowFixture f;
        const QString pop = f.addPopulation();
        testsupport::addHeader(pop, "0001",
                               {{"Lat_g", "3"},
                                {"Lat_m", "2"},
                                {"Lat_s", "7,5"},
                                {"Lat_o", "S"},
                                {"Long_g", "54"},
                                {"Long_m", "57"},
                                {"Long_s", "0"},
                                {"Long_o", "O"}});
        testsupport::addHeader(pop, "0002", {{"Lat_g", "3"}, {"Lat_m", "2"}, {"Lat_s", "0"}});
        testsupport::setVariables(pop, {{"Nro_US", 2}, {"Area_US", 0.5}, {"Area_Pop", 100}});
        processingtest::addMeasuredTrees(pop, "0001",
                                         {{1, 1, "MMB", 1, 2, 1.0, 0.5, "Maçaranduba"}});
        processingtest::addMeasuredTrees(pop, "0002",
                                         {{1, 1, "MMB", 1, 2, 2.0, 0.5, "Maçaranduba"}});
        stats::processPopulation(store::Population(pop), {"0001", "0002"},
                                 fielddata::processingVariables(processingtest::variables(pop)));
        app::MainWindow& w = f.open();
        QAction* item = w.action(app::mapExportItemName);
        QVERIFY(item);
        QVERIFY(!item->isEnabled());
        choosePopulation(w, 0);
        QVERIFY(item->isEnabled());

        bool answered = false;
        const QString map = f.folder.file("mapa.gpkg");
        answerDialog(app::mapExportDialogName, map, &answered);
        pressMenuKeys(&w, QStringLiteral("AM"));
        QVERIFY(answered);
        QVERIFY2(QFileInfo(map).isFile(), qPrintable(f.prompter.lastMessage()));
        QCOMPARE(f.prompter.messages.back().icon, host::Prompter::Icon::Warning);
        const QString message = f.prompter.lastMessage();
        QVERIFY2(message.contains("1 de 2 unidade(s) no mapa"), qPrintable(message));
        QVERIFY2(message.contains("0002: latitude sem hemisfério (N ou S); longitude em branco"),
                 qPrintable(message));
    }
};

QTEST_MAIN(MapAndFolderMenuTest)
#include "map_and_folder_menu_test.moc"

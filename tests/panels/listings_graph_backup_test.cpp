// Through the real window: the validation listings of "&Debug" and "Códi&gos" opened in the
// viewer, "&Compactação" starting the archiver, and "Gráfico" of the tree tab showing the graph
// panel, which "Fechar" closes again.

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "panels/fichario_window.h"
#include "ui/backup_progress_window.h"
#include "ui/volume_graph_panel.h"

using paneltest::FicharioWindow;

namespace {

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct ListingWindow : FicharioWindow {
    ListingWindow()
        : FicharioWindow([](const QString& pop) {
              testsupport::addHeader(pop, "0001",
                                     {{"Município", "Manaus"},
                                      {"Bacia", "Negro"},
                                      {"Zona", 1},
                                      {"Fisionomia", "Densa"}});
              testsupport::addHeader(pop, "0002",
                                     {{"Município", "Manaus"},
                                      {"Local", "Km 3"},
                                      {"Bacia", "Negro"},
                                      {"Zona", 1},
                                      {"Fisionomia", "Densa"}});
              testsupport::addTrees(pop, "0001",
                                    {{1, 1, 1, "ABC", 20, 10, 1, {}},
                                     {2, 1, 0, "ABC", 30, 12, 2, {}},
                                     {3, 1, 2, "ABC", 40, 14, 1, {}}});
          }) {}
    void trigger(const char* item) const { w->action(QString::fromUtf8(item))->trigger(); }
};

}  // namespace

class ListingsGraphBackupTest : public QObject {
    Q_OBJECT

private slots:
    void itemsAreEnabled() {
        ListingWindow t;
        for (const char* item : {"Compact", "rel_debug_cab", "rel_Debug_Am", "Menu_Códigos"})
            QVERIFY2(t.w->action(QString::fromUtf8(item))->isEnabled(), item);
        auto* graph = t.tab(1)->findChild<QPushButton*>("Cmd_Graf_Vol");
        QVERIFY(graph);
        QVERIFY(graph->isEnabled());
    }

    void headerListingIsWrittenAndOpened() {
        ListingWindow t;
        // An edit still pending in the header boxes is stored before the listing reads.
        FicharioWindow::type(t.control<QLineEdit>(0, "Local"), "Beira rio");
        t.trigger("rel_debug_cab");
        const QString path = t.population + "/deb_cab.txt";
        QCOMPARE(t.f.launcher.opened, QStringList{path});
        const QByteArray listing = readFile(path);
        QVERIFY(!listing.contains("Sem Local"));
        QCOMPARE(listing.count("\r\n"), 6);
        QVERIFY(t.f.prompter.messages.empty());
    }

    void fieldDataListingLeavesTheTreeSourceOnTemp() {
        ListingWindow t;
        t.turnTo(1);  // the tree tab opens unit 0001 in Data2
        QVERIFY(t.w->state().trees.pointsAt(t.unit("0001")));
        t.trigger("rel_Debug_Am");
        const QString path = t.population + "/deb_am.txt";
        QCOMPARE(t.f.launcher.opened, QStringList{path});
        QVERIFY(t.w->state().trees.pointsAt(store::fileIn(t.population, "temp.mdb")));
        const QByteArray listing = readFile(path);
        QVERIFY(listing.contains("\xC1rvore  2  Sem Piquete\r\n"));
        QVERIFY(
            listing.contains("Amostra: 0002\r\n------------------\r\n"
                             "Arquivo da amostra n\xE3o encontrado: 0002.mdb\r\n"));
    }

    void codeListingOpensOnlyWhenItExists() {
        ListingWindow t;
        t.trigger("Menu_Códigos");
        QVERIFY(t.f.launcher.opened.isEmpty());
        QVERIFY(t.f.prompter.lastMessage().contains("cod.txt"));
        QFile f(t.population + "/cod.txt");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        t.trigger("Menu_Códigos");
        QCOMPARE(t.f.launcher.opened, QStringList{t.population + "/cod.txt"});
    }

    void viewerThatCannotStartIsSaid() {
        ListingWindow t;
        t.f.launcher.succeed = false;
        t.trigger("rel_debug_cab");
        QCOMPARE(t.f.prompter.messages.size(), size_t(1));
        QCOMPARE(t.f.prompter.messages[0].title, QString("ERRO"));
        QVERIFY(t.f.prompter.lastMessage().contains("deb_cab.txt"));
    }

    void withoutPopulationNothingIsWritten() {
        paneltest::WindowFixture f;
        f.addPopulation();
        app::MainWindow& w = f.open();
        for (const char* item : {"rel_debug_cab", "rel_Debug_Am", "Menu_Códigos", "Compact"}) {
            f.prompter.clear();
            w.action(QString::fromUtf8(item))->trigger();
            QCOMPARE(f.prompter.lastMessage(), QString("Selecione uma População!!!"));
        }
        QVERIFY(f.launcher.opened.isEmpty());
        QVERIFY(f.launcher.started.empty());
        QVERIFY(!QFileInfo::exists(f.populationPath(1) + "/deb_cab.txt"));
    }

    void compactionRunsTheArchiverOfTheApplicationFolder() {
        ListingWindow t;
        QDir().mkpath(t.population + "/bck");
        QFile old(t.population + "/bck/amostras.a01");
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.close();
        paneltest::pressMenuKeys(t.w, "AC");
        // The archiver runs in the backup's window, not detached.
        QVERIFY(t.f.launcher.started.empty());
        auto* progress = t.w->findChild<ui::BackupProgressWindow*>();
        QVERIFY(progress);
        QTRY_VERIFY_WITH_TIMEOUT(!progress->running(), 20000);
        QVERIFY(!QFileInfo::exists(t.population + "/bck/amostras.a01"));
        QVERIFY(QFileInfo::exists(t.population + "/bck/amostras.arj"));
        QVERIFY(QFileInfo::exists(t.population + "/bck/Dir.txt"));
        QVERIFY(t.f.prompter.messages.empty());
    }

    void graphButtonShowsTheChartAndFecharTheTabPanel() {
        ListingWindow t;
        t.turnTo(1);
        auto* graph = t.tab(1)->findChild<QPushButton*>("Cmd_Graf_Vol");
        QTest::mouseClick(graph, Qt::LeftButton);
        QWidget* panel = t.w->panel("Pn_Graf_Vol");
        QVERIFY(panel->isVisible());
        QVERIFY(!t.w->recordTabs()->isVisible());
        auto* title = panel->findChild<QLabel*>("lbl_Pn_Graf_Vol");
        QCOMPARE(title->text(), QStringLiteral("Volume da Unidade Amostral 0001 - Pop_01"));
        QCOMPARE(title->toolTip(), t.unit("0001"));
        QVERIFY(t.w->state().trees.eof());  // the walk leaves the tree source past its end
        QVERIFY(t.f.prompter.messages.empty());

        QTest::mouseClick(panel->findChild<QPushButton*>("Command3"), Qt::LeftButton);
        QVERIFY(!panel->isVisible());
        QVERIFY(t.w->recordTabs()->isVisible());
        QCOMPARE(t.w->recordTabs()->currentIndex(), 1);
    }
};

QTEST_MAIN(ListingsGraphBackupTest)
#include "listings_graph_backup_test.moc"

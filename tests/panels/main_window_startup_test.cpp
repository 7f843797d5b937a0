// The window at start-up: only the population panel, the caption, the prompt of Cmb_Pop, the
// list filled by the scan, the menu bar, the panels' captions, sizes and places.

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTabWidget>
#include <QTest>

#include "app/main_window.h"
#include "app/panel_placement.h"
#include "panels/window_fixture.h"
#include "store/error.h"
#include "ui/twips.h"

using paneltest::visiblePanels;
using paneltest::WindowFixture;

namespace {

// Every item of a menu, one line each: the road of object names and the text.
void describe(QMenu* menu, const QString& road, QStringList& lines) {
    // Walks depth first: an item's line goes in before those of its submenu, and the road grows by
    // one name at each level. That gives "Arquivo/População/Criar_População &Criar" for an item
    // two menus down. A separator is an action too, so it would add a line of its own with no name
    // and no text.
    for (QAction* item : menu->actions()) {
        const QString here = road + "/" + item->objectName();
        lines << here + " " + item->text();
        if (item->menu()) describe(item->menu(), here, lines);
    }
}

}  // namespace

class MainWindowStartupTest : public QObject {
    Q_OBJECT

private slots:
    void startsWithOnlyThePopulationPanel() {
        WindowFixture f;
        app::MainWindow& w = f.open();
        QCOMPARE(w.objectName(), QString("Form1"));
        QCOMPARE(w.windowTitle(), QString("Inventário Florestal - Conglomerados"));
        QVERIFY(w.windowState() & Qt::WindowMaximized);
        QCOMPARE(visiblePanels(w), QStringList{"frm_Pop"});
        QCOMPARE(w.populationList()->objectName(), QString("Cmb_Pop"));
        QCOMPARE(w.populationList()->currentIndex(), -1);
        QCOMPARE(w.populationList()->placeholderText(), QString("Selecione uma População"));
        QVERIFY(!w.state().populationChosen());
        QVERIFY(!w.state().populationChosen());
        QCOMPARE(w.state().appFolder, f.appFolder());
        QCOMPARE(w.state().pi, 3.14159265359);
        QVERIFY(f.prompter.messages.empty());
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    void clientAreaIsGreyUnderABlackLine() {
        WindowFixture f;
        app::MainWindow& w = f.open();
        QWidget* client = w.clientArea();
        // grab() paints the client area with its visible children into an image of its own, so the
        // coordinates below count from the client area's corner and not from the window's. Row 0
        // must be the black line and row 5 already grey.
        const QImage image = client->grab().toImage();
        // Left of every panel: frm_Pop is centred and the others are hidden.
        QCOMPARE(image.pixelColor(2, 0), QColor(Qt::black));
        QCOMPARE(image.pixelColor(2, 5), QColor(192, 192, 192));
        QCOMPARE(image.pixelColor(image.width() - 3, image.height() - 3), QColor(192, 192, 192));
        // The client area's origin is mapped into window coordinates because the menu bar's
        // geometry is given in them. QRect::bottom() is the last row inside the rectangle.
        QVERIFY(client->mapTo(&w, QPoint(0, 0)).y() >= w.menuBar()->geometry().bottom());
    }

    void scanStopsAtTheFirstGap() {
        WindowFixture f;
        f.addPopulationsWithAGap();
        app::MainWindow& w = f.open();
        QCOMPARE(paneltest::listEntries(w),
                 (QStringList{f.populationPath(1), f.populationPath(2)}));
        QCOMPARE(w.populationList()->currentIndex(), -1);
        QVERIFY(!w.state().populationChosen());
    }

    void noPopulationLeavesTheListEmpty() {
        WindowFixture f;
        app::MainWindow& w = f.open();
        // With no population folder the scan stops at number 1. The panel is shown all the same,
        // with an empty list.
        QCOMPARE(w.populationList()->count(), 0);
        QCOMPARE(w.populationList()->currentIndex(), -1);
        QVERIFY(w.panel("frm_Pop")->isVisible());
    }

    void menuBarInOrder() {
        WindowFixture f;
        app::MainWindow& w = f.open();
        QStringList lines;
        for (QAction* item : w.menuBar()->actions()) {
            lines << item->objectName() + " " + item->text();
            if (item->menu()) describe(item->menu(), item->objectName(), lines);
        }
        const QStringList expected{
            "Arquivo &Arquivo",
            "Arquivo/População &População",
            "Arquivo/População/Criar_População &Criar",
            "Arquivo/População/Selecionar_População &Selecionar",
            "Arquivo/Pasta_Populacoes Pas&ta das populações…",
            "Arquivo/Importar &Importar",
            "Arquivo/Importar/Importar_Mdb População antiga (.mdb)…",
            "Arquivo/Importar/Importar_Csv Planilha de campo (.csv, .xlsx)…",
            "Arquivo/Importar/Importar_Celular Coleta no celular (ODK Central .zip, KoboToolbox "
            ".xlsx)…",
            "Arquivo/Importar/Importar_Lista Planilhas já importadas…",
            "Arquivo/Compact &Compactação",
            "Arquivo/Exportar_Planilha &Exportar planilha…",
            "Arquivo/Exportar_Mapa Exportar &mapa (GeoPackage)…",
            "Arquivo/Exportar_Formulario Exportar &formulário de campo (XLSForm)…",
            "Cadastros &Cadastros",
            "Var &Variáveis",
            "Var/Var_Proc do &Processamento",
            "Var/Var_Cubagem Equação de volume (&cubagem)…",
            "Var/Var_Hipsometria Relação &hipsométrica…",
            "Relatórios &Relatórios",
            "Relatórios/rel_Debug_ Verifi&cação",
            "Relatórios/rel_Debug_/rel_debug_cab &Cabeçalho",
            "Relatórios/rel_Debug_/rel_Debug_Am &Dados de Campo",
            "Relatórios/rel_Debug_/rel_Debug_Fai &Falhas do Processamento",
            "Relatórios/rel_Debug_/Menu_Códigos Códi&gos",
            "Relatórios/Rel_Var &Variáveis",
            "Relatórios/Cad_Amo Cabeçalhos das &Amostras",
            "Relatórios/Dad_Amo &Dados de Campo",
            "Relatórios/Cad_Esp &Espécies Florestais",
            "Relatórios/Outros_Rel &Outros relatórios…",
            "Relatórios/Vol_Freq &Volume, Frequência e Área Basal",
            "Relatórios/Rel_Estrutura Estrutura da &Floresta",
            "Relatórios/Rel_Estrutura/Rel_Fito &Fitossociologia",
            "Relatórios/Rel_Estrutura/Rel_Dist &Distribuição Diamétrica",
            "Relatórios/Rel_Estrutura/Rel_Suf &Suficiência Amostral",
            "Relatórios/Rel_Estrutura/Rel_Estoque Estoque &Comercial",
            "Relatórios/Rel_Estratos Estimativas Es&tratificadas",
            "Relatórios/Rel_Carbono Biomassa e &Carbono",
            "Fim &Fim",
        };
        QCOMPARE(lines, expected);
        // The other items are enabled by the panels that carry their operations.
        for (const char* name : {"Arquivo", "População", "Criar_População", "Selecionar_População",
                                 "Var", "Relatórios", "rel_Debug_", "Rel_Estrutura", "Fim"})
            QVERIFY2(w.action(name)->isEnabled(), name);
    }

    void enableActionWiresAnItem() {
        WindowFixture f;
        app::MainWindow& w = f.open();
        int runs = 0;
        // enableAction() does two things that are checked apart: it enables the item and ties the
        // operation to it.
        w.enableAction("Cad_Esp", [&] { ++runs; });
        QVERIFY(w.action("Cad_Esp")->isEnabled());
        // R opens "&Relatórios" and E takes "&Espécies Florestais". The count must be exactly 1,
        // so opening the menu on the way must not run the operation.
        paneltest::pressMenuKeys(&w, "RE");
        QCOMPARE(runs, 1);
        // A failing operation is shown, with the normal pointer back.
        w.enableAction("Cad_Amo", [] { throw store::Error("Falhou a impressão."); });
        // The window has to catch the exception itself, because Qt does not support exceptions
        // that travel through its event handling. What the user sees is one error message with the
        // text of the exception.
        paneltest::pressMenuKeys(&w, "RA");
        QCOMPARE(f.prompter.messages.size(), size_t(1));
        QCOMPARE(f.prompter.lastMessage(), QString("Falhou a impressão."));
        QCOMPARE(f.prompter.messages.back().icon, host::Prompter::Icon::Error);
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    // Widths and heights are in twips, 1440 to the inch. At 96 dpi a pixel is 15 twips, so frm_Pop
    // with 4695 × 1095 becomes 313 × 73 pixels. The last column picks the placement rule: true for
    // frm_Pop, false for the centred panels.
    void panelCaptionsSizesAndPlaces_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<bool>("populationPanel");
        QTest::newRow("frm_Pop") << "frm_Pop"
                                 << " Populações " << 4695.0 << 1095.0 << true;
        QTest::newRow("Variáveis") << "Variáveis"
                                   << " Variáveis do Processamento " << 11295.0 << 6375.0 << false;
        QTest::newRow("Fichario") << "Fichario"
                                  << "" << 9375.0 << 5775.0 << false;
        QTest::newRow("Frame1") << "Frame1"
                                << " Selecione uma Amostra de Campo " << 3855.0 << 1095.0 << false;
        QTest::newRow("Pn_Graf_Vol") << "Pn_Graf_Vol"
                                     << "" << 9495.0 << 6255.0 << false;
        QTest::newRow("Stat_Bacia")
            << "Stat_Bacia"
            << " Análise Volumétrica, de Frequência e Área Basal " << 9495.0 << 5175.0 << false;
    }

    void panelCaptionsSizesAndPlaces() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(bool, populationPanel);
        WindowFixture f;
        app::MainWindow& w = f.open();
        QWidget* panel = w.panel(name);
        QVERIFY(panel);
        QCOMPARE(panel->objectName(), name);
        QCOMPARE(panel->parentWidget(), w.clientArea());
        if (auto* frame = qobject_cast<QGroupBox*>(panel)) QCOMPARE(frame->title(), caption);
        QScreen* screen = w.screen();
        const double dpiX = screen->logicalDotsPerInchX();
        const double dpiY = screen->logicalDotsPerInchY();
        const app::TwipSize screenTwips{ui::pixelsToTwips(screen->geometry().width(), dpiX),
                                        ui::pixelsToTwips(screen->geometry().height(), dpiY)};
        // The growing panels take a screen's room beyond 1024 × 768.
        if (name == "Fichario" || name == "Stat_Bacia" || name == "Variáveis" ||
            name == "Pn_Graf_Vol") {
            const app::TwipSize grown = app::grownPanelSize(screenTwips, {width, height});
            width = grown.width;
            height = grown.height;
        }
        QCOMPARE(panel->size(),
                 QSize(ui::twipsToPixels(width, dpiX), ui::twipsToPixels(height, dpiY)));
        const app::TwipPoint place = app::keptOnClientArea(
            populationPanel ? app::populationPanelPlace(screenTwips, {width, height})
                            : app::centredPanelPlace(screenTwips, {width, height}));
        QCOMPARE(panel->pos(),
                 QPoint(ui::twipsToPixels(place.left, dpiX), ui::twipsToPixels(place.top, dpiY)));
    }

    void ficharioTabs() {
        WindowFixture f;
        app::MainWindow& w = f.open();
        QTabWidget* tabs = w.recordTabs();
        QCOMPARE(tabs, qobject_cast<QTabWidget*>(w.panel("Fichario")));
        QCOMPARE(tabs->count(), 4);
        QCOMPARE(tabs->tabText(0), QString("  Identificação das Unidades Amostrais  "));
        QCOMPARE(tabs->tabText(1), QString("  Unidade Amostral  "));
        QCOMPARE(tabs->tabText(2), QString("  Espécies Florestais  "));
        QCOMPARE(tabs->tabText(3), QString("  Fisionomias  "));
    }

    void fimEndsAtOnce() {
        WindowFixture f;
        app::MainWindow& w = f.open();
        // "&Fim" has no submenu, so the single key F runs it from the bar. The window must be gone
        // without a message or a request to confirm.
        paneltest::pressMenuKeys(&w, "F");
        QVERIFY(!w.isVisible());
        QVERIFY(f.prompter.messages.empty());
        QVERIFY(f.prompter.questions.empty());
    }
};

QTEST_MAIN(MainWindowStartupTest)
#include "main_window_startup_test.moc"

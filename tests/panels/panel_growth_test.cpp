// The panels laid out for the screen: at 1024 × 768 as drawn in twips, on a larger screen the
// header tab's boxes, the variables panel and the volume graph take the extra room, and laid
// out again for the reference screen they are back where they were.

#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>

#include "app/panel_placement.h"
#include "panels/window_fixture.h"
#include "ui/header_tab_panel.h"
#include "ui/twips.h"
#include "ui/variables_panel.h"
#include "ui/volume_graph_panel.h"

using paneltest::WindowFixture;

namespace {

template <class T = QWidget>
T* named(QWidget* in, const char* name) {
    T* found = in->findChild<T*>(QString::fromUtf8(name));
    if (!found) qWarning("no %s", name);
    return found;
}

// Every control of `panel` lies inside it: none is cut off or pushed out by the growth.
bool allInside(QWidget* panel) {
    for (QWidget* child : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow() && !panel->rect().contains(child->geometry())) {
            qWarning() << child->objectName() << child->geometry() << "outside" << panel->rect();
            return false;
        }
    return true;
}

}  // namespace

class PanelGrowthTest : public QObject {
    Q_OBJECT

private slots:
    void referenceScreenKeepsTheTwipsLayout() {
        WindowFixture f;
        app::MainWindow& w = f.open();
        w.layOutFor(QSize(1024, 768));
        const double dpi = w.screen()->logicalDotsPerInchX();
        const auto px = [dpi](double twips) { return ui::twipsToPixels(twips, dpi); };
        QCOMPARE(w.panels().variables->size(), QSize(px(11295), px(6375)));
        QCOMPARE(named(w.panels().variables, "List2")->geometry(),
                 QRect(px(120), px(120), px(2895), px(1665)));
        QCOMPARE(named(w.panels().variables, "Text11")->width(), px(3900));
        QCOMPARE(w.panels().volumeGraph->size(), QSize(px(9495), px(6255)));
        QCOMPARE(named(w.panels().volumeGraph, "Pic_Graf_Vol")->geometry(),
                 QRect(px(120), px(720), px(9135), px(5295)));
        QCOMPARE(w.panels().volumeGraph->image().size(), QSize(px(9135), px(5295)));
        QCOMPARE(named(w.panels().headers, "Bacia")->geometry(),
                 QRect(px(4680), px(1440 + 225), px(4380), px(315)));
        QCOMPARE(named(w.panels().headers, "Município")->width(), px(4380));
    }

    void largerScreenGrowsThePanels_data() {
        QTest::addColumn<QSize>("screen");
        QTest::newRow("1280x1024") << QSize(1280, 1024);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
    }

    void largerScreenGrowsThePanels() {
        QFETCH(QSize, screen);
        WindowFixture f;
        app::MainWindow& w = f.open();
        ui::VariablesPanel* variables = w.panels().variables;
        ui::VolumeGraphPanel* graph = w.panels().volumeGraph;
        ui::HeaderTabPanel* headers = w.panels().headers;
        w.panels().records->setCurrentIndex(0);
        w.showTask(app::WindowTask::Records);

        w.layOutFor(QSize(1024, 768));
        const QSize variablesBefore = variables->size();
        const QRect listBefore = named(variables, "List2")->geometry();
        const QRect nameBefore = named(variables, "Text11")->geometry();
        const QRect recalcBefore = named(variables, "Recalc")->geometry();
        const QRect gravarBefore = named(variables, "Grava_Variáveis")->geometry();
        const QRect areaBefore = named(graph, "Pic_Graf_Vol")->geometry();
        const QRect closeBefore = named(graph, "Command3")->geometry();
        const QRect basinBefore = named(headers, "Bacia")->geometry();
        const QRect townBefore = named(headers, "Município")->geometry();
        const QRect historyBefore = named(headers, "Histórico")->geometry();
        const QRect zoneBefore = named(headers, "Frame_Zona")->geometry();

        w.layOutFor(screen);
        const QSize extra = variables->size() - variablesBefore;
        QVERIFY(extra.width() > 0 && extra.height() > 0);
        // Most of the screen's extra room, as for the record tabs.
        const double dpi = w.screen()->logicalDotsPerInchX();
        const app::TwipSize grown = app::grownPanelSize(
            {ui::pixelsToTwips(screen.width(), dpi), ui::pixelsToTwips(screen.height(), dpi)},
            {11295, 6375});
        QCOMPARE(variables->size(),
                 QSize(ui::twipsToPixels(grown.width, dpi), ui::twipsToPixels(grown.height, dpi)));
        // The list of recalculated units takes the extra height and a quarter of the width;
        // the area's name widens by half; the buttons stay along the bottom.
        const QRect list = named(variables, "List2")->geometry();
        QCOMPARE(list.height(), listBefore.height() + extra.height());
        QVERIFY(list.width() > listBefore.width());
        QCOMPARE(named(variables, "Text11")->width(),
                 nameBefore.width() + qRound(extra.width() * 0.5));
        QCOMPARE(named(variables, "Recalc")->y(), recalcBefore.y() + extra.height());
        QCOMPARE(named(variables, "Grava_Variáveis")->geometry(),
                 gravarBefore.translated(0, extra.height()));
        QVERIFY(allInside(variables));

        // The header tab: both columns of boxes widen, the right one moves; the history of the
        // area also lengthens; nothing leaves the tab.
        const QRect basin = named(headers, "Bacia")->geometry();
        const QRect town = named(headers, "Município")->geometry();
        QVERIFY(town.width() > townBefore.width());
        QCOMPARE(town.topLeft(), townBefore.topLeft());
        QVERIFY(basin.x() > basinBefore.x() && basin.width() > basinBefore.width());
        QVERIFY(town.right() < basin.left());
        QVERIFY(named(headers, "Histórico")->height() > historyBefore.height());
        QCOMPARE(named(headers, "Frame_Zona")->x(), zoneBefore.x());
        QVERIFY(named(headers, "Frame_Zona")->y() > zoneBefore.y());
        QVERIFY(allInside(headers));

        // The graph area grows with its panel and the chart is drawn larger in it.
        const QRect area = named(graph, "Pic_Graf_Vol")->geometry();
        QVERIFY(area.width() > areaBefore.width() && area.height() > areaBefore.height());
        // The chart is drawn again for the area's size once the panel shows.
        w.showTask(app::WindowTask::VolumeGraph);
        QVERIFY(graph->image().width() > areaBefore.width());
        QVERIFY(graph->image().width() <= area.width() && graph->image().height() <= area.height());
        QCOMPARE(named(graph, "Command3")->x(),
                 closeBefore.x() + area.width() - areaBefore.width());
        QVERIFY(allInside(graph));

        // Laid out for the reference screen again, every control is back in its place.
        w.layOutFor(QSize(1024, 768));
        QCOMPARE(variables->size(), variablesBefore);
        QCOMPARE(named(variables, "List2")->geometry(), listBefore);
        QCOMPARE(named(variables, "Recalc")->geometry(), recalcBefore);
        QCOMPARE(named(graph, "Pic_Graf_Vol")->geometry(), areaBefore);
        QCOMPARE(graph->image().size(), areaBefore.size());
        QCOMPARE(named(headers, "Bacia")->geometry(), basinBefore);
        QCOMPARE(named(headers, "Histórico")->geometry(), historyBefore);
    }
};

QTEST_MAIN(PanelGrowthTest)
#include "panel_growth_test.moc"

// The graph panel Pn_Graf_Vol on its own: the chart of a unit's trees drawn into its persistent
// image, the title, "Fechar", "PRN" and the title's place after a resize.

#include "ui/volume_graph_panel.h"

#include <QFileInfo>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "store/database.h"
#include "store/population_db.h"
#include "store/record_set.h"
#include "support/population_fixture.h"

namespace {

// Both colours are masked to their lower 24 bits because pixel() also returns the alpha byte. Only
// exact matches count; a pixel blended at an edge is left out.
int pixelsOf(const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) ++n;
    return n;
}

// A unit with the trees' stakes, CAPs and volumes; returns its database path.
QString unitWith(const QString& pop, const QString& number,
                 const std::vector<std::tuple<int, float, float>>& trees) {
    // Works in two passes: addTrees() creates the records, numbered from 1 in list order, and then
    // the volumes are written into them.
    std::vector<testsupport::Tree> rows;
    int n = 0;
    for (const auto& [piq, cap, volume] : trees)
        rows.push_back({++n, 1, piq, "ABC", cap, 10, 1, {}});
    testsupport::addTrees(pop, number, rows);
    const QString path = store::unitDatabasePath(pop, number);
    store::Database db(path);
    store::RecordSet r(db, "0");
    // Walks the record set in step with the list, so it relies on the records coming back in the
    // order they were added. Each change needs edit() before it and update() after it, and
    // moveNext() comes last.
    for (const auto& [piq, cap, volume] : trees) {
        r.edit();
        r.setValue("Volume", volume);
        r.update();
        r.moveNext();
    }
    return path;
}

}  // namespace

class VolumeGraphPanelTest : public QObject {
    Q_OBJECT

    testsupport::TempFolder folder;
    QString pop;

private slots:
    // Qt Test runs this once, before the first test, so the population path is set for all of
    // them.
    void initTestCase() { pop = testsupport::createPopulation(folder.path()); }

    void drawsTheBarsOfTheTreeSourceAndNamesTheUnit() {
        const QString unit = unitWith(pop, "0001", {{1, 20, 2.5}, {2, 30, 5}, {2, 10, 9}});
        store::DataSource data2("Data2");
        data2.point(unit, "0");
        data2.refresh();

        ui::VolumeGraphPanel panel;
        QCOMPARE(panel.title(), QString("Volume da Unidade Amostral - "));
        panel.show();
        panel.draw(data2);
        QVERIFY(data2.eof());
        QCOMPARE(panel.title(), QStringLiteral("Volume da Unidade Amostral 0001 - Pop_01"));
        QCOMPARE(panel.titleLabel()->toolTip(), unit);
        const QImage image = panel.image();
        const double twipsPerPixel = 1440.0 / panel.logicalDpiX();
        QCOMPARE(image.width(), qRound(9135 / twipsPerPixel));
        QVERIFY(pixelsOf(image, reports::graphRgb(reports::kGreen)) > 0);
        QVERIFY(pixelsOf(image, reports::graphRgb(reports::kDarkRed)) > 0);
        // The top of bar 1 (2.5 m³) crosses the middle of the bar 500 twips above the axis.
        const int x = qRound((720 + 1980) / twipsPerPixel);
        const int y = int((4560 - 500) / twipsPerPixel);
        bool top = false;
        for (int dy = -1; dy <= 1; ++dy)
            top = top || (image.pixel(x, y + dy) & 0xFFFFFF) == reports::graphRgb(reports::kGreen);
        QVERIFY(top);
    }

    void emptyTreeTableDrawsTheAxesOnly() {
        testsupport::addTrees(pop, "0002", {});
        store::DataSource data2("Data2");
        data2.point(store::unitDatabasePath(pop, "0002"), "0");
        data2.refresh();
        ui::VolumeGraphPanel panel;
        // The panel is never shown here; draw() has to fill the image without that.
        panel.draw(data2);
        const QImage image = panel.image();
        QCOMPARE(pixelsOf(image, reports::graphRgb(reports::kGreen)), 0);
        QCOMPARE(pixelsOf(image, reports::graphRgb(reports::kOlive)), 0);
        QVERIFY(pixelsOf(image, qRgb(0, 0, 0)) > 0);  // the axes and their caption
    }

    void closeHidesThePanelAndAsksForTheTabPanel() {
        ui::VolumeGraphPanel panel;
        panel.show();
        QSignalSpy closed(&panel, &ui::VolumeGraphPanel::closed);
        auto* close = panel.findChild<QPushButton*>("Command3");
        QVERIFY(close);
        QCOMPARE(close->text(), QString("Fechar"));
        QTest::mouseClick(close, Qt::LeftButton);
        QVERIFY(!panel.isVisible());
        QCOMPARE(closed.count(), 1);
    }

    void printSendsTheWindowImageToTheChosenPrinter() {
        ui::VolumeGraphPanel panel;
        panel.show();
        // This form of draw() takes the bars and the name directly, so no database is needed.
        panel.draw({{2.5f, "1"}}, "x.mdb");
        const QString pdf = folder.file("graph.pdf");
        int asked = 0;
        // The callback stands in for the print dialog. It turns the output into a PDF file, so the
        // test needs no printer, and returning true lets the printing go on.
        panel.setPrinterChoice([&](QPrinter& printer) {
            ++asked;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        auto* prn = panel.findChild<QPushButton*>("Command4");
        QVERIFY(prn);
        QCOMPARE(prn->text(), QString("PRN"));
        QTest::mouseClick(prn, Qt::LeftButton);
        QCOMPARE(asked, 1);
        QVERIFY(QFileInfo(pdf).size() > 1000);

        // Cancelling the dialog prints nothing.
        QFile::remove(pdf);
        // The earlier PDF has been removed, so a file found after this click could only come from
        // the cancelled print.
        panel.setPrinterChoice([](QPrinter&) { return false; });
        QTest::mouseClick(prn, Qt::LeftButton);
        QVERIFY(!QFileInfo::exists(pdf));
    }

    // A long name of the population is shortened, never the unit's number, and nothing is
    // drawn under "PRN".
    void longPopulationNameKeepsTheUnitNumber() {
        {
            store::Database db(store::fileIn(pop, "var.mdb"));
            store::RecordSet r(db, "0");
            r.edit();
            r.setValue("Area_Nome", QString(12, u'x') + QStringLiteral(" Floresta Nacional do "
                                                                       "Tapajós, talhões 1 a 40"));
            r.update();
        }
        const QString unit = unitWith(pop, "0042", {{1, 20, 2.5}});
        ui::VolumeGraphPanel panel;
        panel.show();
        panel.draw({{2.5f, "1"}}, unit);
        QVERIFY(panel.title().startsWith("Volume da Unidade Amostral 0042 - Pop_01 - "));
        QLabel* title = panel.titleLabel();
        QVERIFY(title->fontMetrics().horizontalAdvance(title->text()) <= title->width());
        QVERIFY(title->geometry().right() < panel.findChild<QPushButton*>("Command4")->x());
    }

    void titleSpansThePanelAfterAResize() {
        ui::VolumeGraphPanel panel;
        panel.show();
        panel.resize(800, 500);
        QLabel* title = panel.titleLabel();
        QCOMPARE(title->objectName(), QString("lbl_Pn_Graf_Vol"));
        // From the panel's left edge to the buttons, never under "PRN".
        QCOMPARE(title->x(), 0);
        QVERIFY(title->geometry().right() < panel.findChild<QPushButton*>("Command4")->x());
        QCOMPARE(title->y(), qRound(120 * panel.logicalDpiY() / 1440.0));
        QVERIFY(title->font().bold());
    }
};

QTEST_MAIN(VolumeGraphPanelTest)
#include "volume_graph_panel_test.moc"

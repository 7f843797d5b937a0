// The placement arithmetic of the panels and the twips conversion.

#include "app/panel_placement.h"

#include <QTest>

#include "ui/twips.h"

class PanelPlacementTest : public QObject {
    Q_OBJECT

private slots:
    void placement_data() {
        QTest::addColumn<double>("screenWidth");
        QTest::addColumn<double>("screenHeight");
        QTest::addColumn<double>("panelWidth");
        QTest::addColumn<double>("panelHeight");
        QTest::addColumn<bool>("populationPanel");
        QTest::addColumn<double>("left");
        QTest::addColumn<double>("top");

        // 1024 × 768 pixels at 15 twips a pixel.
        QTest::newRow("Variáveis on 1024x768")
            << 15360.0 << 11520.0 << 11295.0 << 6375.0 << false << 2032.5 << 2372.5;
        // A centred panel takes half the free width as its left, and half the free height less 200
        // twips as its top: (15360 − 9375) / 2 = 2992.5 and (11520 − 5775) / 2 − 200 = 2672.5.
        QTest::newRow("Fichario on 1024x768")
            << 15360.0 << 11520.0 << 9375.0 << 5775.0 << false << 2992.5 << 2672.5;
        QTest::newRow("Frame1 on 1024x768")
            << 15360.0 << 11520.0 << 3855.0 << 1095.0 << false << 5752.5 << 5012.5;
        // frm_Pop is centred across in the same way, (15360 − 4695) / 2 = 5332.5, but its top is
        // fixed at 1000 twips whatever the screen's height.
        QTest::newRow("frm_Pop on 1024x768")
            << 15360.0 << 11520.0 << 4695.0 << 1095.0 << true << 5332.5 << 1000.0;
        QTest::newRow("Stat_Bacia on 1920x1080")
            << 28800.0 << 16200.0 << 9495.0 << 5175.0 << false << 9652.5 << 5312.5;
        // A panel wider and taller than the screen starts at the corner of the client area.
        QTest::newRow("Variáveis on 640x400")
            << 9600.0 << 6000.0 << 11295.0 << 6375.0 << false << 0.0 << 0.0;
        // Each axis is limited by itself: the left, (4000 − 4695) / 2 = −347.5, is raised to 0
        // while the top keeps its 1000.
        QTest::newRow("frm_Pop on a narrow screen")
            << 4000.0 << 6000.0 << 4695.0 << 1095.0 << true << 0.0 << 1000.0;
    }

    void placement() {
        QFETCH(double, screenWidth);
        QFETCH(double, screenHeight);
        QFETCH(double, panelWidth);
        QFETCH(double, panelHeight);
        QFETCH(bool, populationPanel);
        QFETCH(double, left);
        QFETCH(double, top);
        const app::TwipSize screen{screenWidth, screenHeight};
        const app::TwipSize panel{panelWidth, panelHeight};
        // The placement rules may give negative coordinates; keptOnClientArea() comes last and
        // raises those to 0.
        const app::TwipPoint place =
            app::keptOnClientArea(populationPanel ? app::populationPanelPlace(screen, panel)
                                                  : app::centredPanelPlace(screen, panel));
        // The expected places are whole or half twips, which a double holds exactly.
        QCOMPARE(place.left, left);
        QCOMPARE(place.top, top);
    }

    // The growing panels keep their size up to 1024 × 768 and take 80 % of the room beyond.
    void grownSize_data() {
        QTest::addColumn<double>("screenWidth");
        QTest::addColumn<double>("screenHeight");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::newRow("1024x768") << 15360.0 << 11520.0 << 9375.0 << 5775.0;
        QTest::newRow("800x600") << 12000.0 << 9000.0 << 9375.0 << 5775.0;
        QTest::newRow("1280x1024") << 19200.0 << 15360.0 << 12447.0 << 8847.0;
        QTest::newRow("1920x1080") << 28800.0 << 16200.0 << 20127.0 << 9519.0;
    }
    void grownSize() {
        QFETCH(double, screenWidth);
        QFETCH(double, screenHeight);
        QFETCH(double, width);
        QFETCH(double, height);
        const app::TwipSize grown = app::grownPanelSize({screenWidth, screenHeight}, {9375, 5775});
        QCOMPARE(grown.width, width);
        QCOMPARE(grown.height, height);
    }

    void twips_data() {
        QTest::addColumn<double>("twips");
        QTest::addColumn<double>("dpi");
        QTest::addColumn<int>("pixels");
        // Pixels are twips × dpi / 1440, rounded to the nearest whole: 2372.5 twips at 96 dpi make
        // 158.17, so 158, and 11295 twips at 120 dpi make 941.25, so 941.
        QTest::newRow("an inch at 96 dpi") << 1440.0 << 96.0 << 96;
        QTest::newRow("15 twips a pixel at 96 dpi") << 15.0 << 96.0 << 1;
        QTest::newRow("Variáveis width at 96 dpi") << 11295.0 << 96.0 << 753;
        QTest::newRow("Variáveis top at 96 dpi") << 2372.5 << 96.0 << 158;
        QTest::newRow("half a pixel rounds up") << 7.5 << 96.0 << 1;
        QTest::newRow("Variáveis width at 120 dpi") << 11295.0 << 120.0 << 941;
        QTest::newRow("an inch at 144 dpi") << 1440.0 << 144.0 << 144;
    }

    void twips() {
        QFETCH(double, twips);
        QFETCH(double, dpi);
        QFETCH(int, pixels);
        QCOMPARE(ui::twipsToPixels(twips, dpi), pixels);
    }

    void screenSizeInTwips() {
        // The way back multiplies by 1440 / 96 = 15 and stays a double, so nothing is rounded:
        // 1024 × 15 = 15360.
        QCOMPARE(ui::pixelsToTwips(1024, 96), 15360.0);
        QCOMPARE(ui::pixelsToTwips(768, 96), 11520.0);
    }
};

QTEST_APPLESS_MAIN(PanelPlacementTest)
#include "panel_placement_test.moc"

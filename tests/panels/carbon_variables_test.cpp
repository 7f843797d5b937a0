// "Biomassa e Carbono..." on the variables panel, driven through the real window: the dialog
// shows the population's choices, Chave et al. 2014 is offered only once the height is declared
// total, typed values reach the population's options on "Gravar", and a value that cannot be
// used is told with nothing stored.

#include "fielddata/carbon_variables.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>

#include "app/main_window.h"
#include "panels/window_fixture.h"
#include "store/population_options.h"
#include "ui/carbon_variables_dialog.h"

using paneltest::WindowFixture;

namespace {

void typeInto(QLineEdit* box, const QString& text) {
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
}

// A window on one population, and the dialog opened from the panel's button (null when none
// opened).
struct CarbonWindow {
    WindowFixture f;
    QString population = f.addPopulation();
    app::MainWindow& w = f.open();
    CarbonWindow() { paneltest::choosePopulation(w, 0); }
};

// Opens the dialog from the panel's button; null when none opened.
ui::CarbonVariablesDialog* openDialog(app::MainWindow& w) {
    paneltest::pressMenuKeys(&w, QStringLiteral("VP"));
    auto* button = w.panel(QStringLiteral("Variáveis"))->findChild<QPushButton*>("Cmd_Carbono");
    if (!button) return nullptr;
    QTest::mouseClick(button, Qt::LeftButton);
    return w.findChild<ui::CarbonVariablesDialog*>("Dlg_Carbono");
}

bool offered(QComboBox* allometry, int row) {
    auto* items = qobject_cast<QStandardItemModel*>(allometry->model());
    return items && items->item(row)->isEnabled();
}

}  // namespace

class CarbonVariablesTest : public QObject {
    Q_OBJECT

private slots:
    void choicesTypedAreStoredAsOptions() {
        CarbonWindow c;
        WindowFixture& f = c.f;
        const QString& population = c.population;
        app::MainWindow& w = c.w;
        ui::CarbonVariablesDialog* dialog = openDialog(w);
        QVERIFY(dialog);
        auto* allometry = dialog->findChild<QComboBox*>("Cmb_Alometria");
        auto* total = dialog->findChild<QCheckBox*>("Chk_Altura_Total");
        auto* density = dialog->findChild<QLineEdit*>("Txt_Densidade_Padrao");
        auto* fraction = dialog->findChild<QLineEdit*>("Txt_Fracao_Carbono");
        QCOMPARE(allometry->currentIndex(), 0);
        QCOMPARE(density->text(), QStringLiteral("0,6"));
        QCOMPARE(fraction->text(), QStringLiteral("0,47"));
        // The commercial height is no total height: Chave 2014 is not offered until declared.
        QVERIFY(!offered(allometry, 1));
        QVERIFY(!dialog->findChild<QLineEdit*>("Txt_B0")->isEnabled());
        total->setFocus();
        QTest::keyClick(total, Qt::Key_Space);
        QVERIFY(offered(allometry, 1));
        allometry->setFocus();
        QTest::keyClick(allometry, Qt::Key_Down);
        QCOMPARE(allometry->currentIndex(), 1);
        typeInto(density, QStringLiteral("0,58"));
        typeInto(fraction, QStringLiteral("0,5"));
        QTest::mouseClick(dialog->findChild<QPushButton*>("Cmd_Gravar_Carbono"), Qt::LeftButton);
        QVERIFY(f.prompter.messages.empty());
        const fielddata::CarbonVariables v =
            fielddata::readCarbonVariables(store::Population(population));
        QCOMPARE(v.allometry, fielddata::Allometry::Chave2014);
        QVERIFY(v.totalHeight);
        QCOMPARE(v.defaultDensity, 0.58);
        QCOMPARE(v.carbonFraction, 0.5);

        // Opened again, the stored choices; the declaration taken back takes Chave 2014 with it.
        QApplication::processEvents();
        dialog = openDialog(w);
        QVERIFY(dialog);
        allometry = dialog->findChild<QComboBox*>("Cmb_Alometria");
        QCOMPARE(allometry->currentIndex(), 1);
        total = dialog->findChild<QCheckBox*>("Chk_Altura_Total");
        total->setFocus();
        QTest::keyClick(total, Qt::Key_Space);
        QCOMPARE(allometry->currentIndex(), 0);
        dialog->reject();
    }

    void valueThatCannotBeUsedIsToldAndNotStored() {
        CarbonWindow c;
        WindowFixture& f = c.f;
        const QString& population = c.population;
        app::MainWindow& w = c.w;
        ui::CarbonVariablesDialog* dialog = openDialog(w);
        QVERIFY(dialog);
        typeInto(dialog->findChild<QLineEdit*>("Txt_Fracao_Carbono"), QStringLiteral("1,5"));
        QTest::mouseClick(dialog->findChild<QPushButton*>("Cmd_Gravar_Carbono"), Qt::LeftButton);
        QVERIFY(!f.prompter.messages.empty());
        QVERIFY(f.prompter.messages.back().text.contains(QStringLiteral("fração de carbono")));
        QVERIFY(dialog->isVisible());
        QVERIFY(!store::populationOption(store::Population(population),
                                         fielddata::carbonFractionOption));
        dialog->reject();
    }
};

QTEST_MAIN(CarbonVariablesTest)
#include "carbon_variables_test.moc"

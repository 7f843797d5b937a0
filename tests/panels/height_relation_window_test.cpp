// Through the real window: "&Variáveis" › "Relação &hipsométrica…" on the reference population
// (tests/models/hypsometric_reference.R): the groups and fits shown, a higher minimum fitted
// again, another model chosen by the user, "Aplicar" storing the fits and recalculating in the
// background, and the unit files read afterwards.

#include "ui/height_relation_window.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "panels/window_fixture.h"
#include "store/height_fits_file.h"
#include "store/population_db.h"
#include "store/population_units.h"
#include "support/hypsometric_reference.h"
#include "support/worked_coefficients.h"

using namespace paneltest;

namespace {

QString referencePopulation(WindowFixture& f) {
    const QString pop = f.addPopulation();
    testsupport::setWorkedCoefficients(pop);
    std::map<QString, std::vector<testsupport::Tree>> units;
    for (const auto& t : hypsometric_reference::trees) {
        testsupport::Tree tree = testsupport::codedTree(QString::fromLatin1(t.code), t.cap,
                                                        t.height < 0 ? QVariant() : t.height);
        tree.ql = 1;
        units[QString::fromLatin1(t.unit)].push_back(tree);
    }
    for (const auto& [number, trees] : units) {
        testsupport::addHeader(pop, number);
        testsupport::addTrees(pop, number, trees);
    }
    return pop;
}

QString chosenRowModel(QTableWidget* table) {
    for (int r = 0; r < table->rowCount(); ++r)
        if (table->item(r, 9) && table->item(r, 9)->text() == QStringLiteral("sim"))
            return table->item(r, 0)->text();
    return {};
}

}  // namespace

class HeightRelationWindowTest : public QObject {
    Q_OBJECT

private slots:
    void fitsShownChosenAndApplied() {
        WindowFixture f;
        const QString pop = referencePopulation(f);
        app::MainWindow& w = f.open();
        QAction* item = w.action(QStringLiteral("Var_Hipsometria"));
        QVERIFY(item);
        QVERIFY(!item->isEnabled());
        choosePopulation(w, 0);
        QVERIFY(item->isEnabled());

        bool checked = false;
        QStringList groups, groupsAtHigherMinimum;
        QString firstChosen, userChosen;
        QTimer::singleShot(50, [&] {
            auto* dialog =
                qobject_cast<ui::HeightRelationWindow*>(QApplication::activeModalWidget());
            if (!dialog) return;
            auto* list = dialog->findChild<QListWidget*>(QStringLiteral("Lst_Grupos"));
            auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("Grd_Ajustes"));
            auto* minimum = dialog->findChild<QSpinBox*>(QStringLiteral("Txt_Minimo"));
            auto* fit = dialog->findChild<QPushButton*>(QStringLiteral("Cmd_Ajustar"));
            for (int i = 0; i < list->count(); ++i) groups << list->item(i)->text();
            firstChosen = chosenRowModel(table);  // group AAA, shown first

            // 41 measured heights per species: only the population's group is left.
            minimum->setFocus();
            minimum->selectAll();
            QTest::keyClicks(minimum, QStringLiteral("41"));
            QTest::mouseClick(fit, Qt::LeftButton);
            for (int i = 0; i < list->count(); ++i) groupsAtHigherMinimum << list->item(i)->text();
            minimum->selectAll();
            QTest::keyClicks(minimum, QStringLiteral("20"));
            QTest::mouseClick(fit, Qt::LeftButton);

            // Prodan chosen by the user for AAA: its row, then "Escolher este modelo".
            list->setCurrentRow(0);
            table->setFocus();
            table->setCurrentCell(4, 0);
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Cmd_Escolher")),
                              Qt::LeftButton);
            userChosen = chosenRowModel(table);
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Cmd_Aplicar")),
                              Qt::LeftButton);
            checked = true;
            dialog->reject();
        });
        pressMenuKeys(&w, QStringLiteral("VH"));
        QVERIFY(checked);
        QCOMPARE(groups, (QStringList{"AAA (40 alturas)", "BBB (30 alturas)",
                                      "* (população, 80 alturas)"}));
        QCOMPARE(groupsAtHigherMinimum, QStringList{"* (população, 80 alturas)"});
        QCOMPARE(firstChosen, QStringLiteral("Parabólico"));
        QCOMPARE(userChosen, QStringLiteral("Prodan"));

        // Stored with the user's choice, and every missing height estimated by the recalculation.
        QStringList chosen;
        for (const auto& r : store::readHeightFits(store::Population(pop)).fits)
            if (r.chosen) chosen << r.group + ":" + r.model;
        QCOMPARE(chosen, (QStringList{"AAA:prodan", "BBB:curtis", "*:chapman"}));
        QVERIFY2(f.prompter.lastMessage().contains(QStringLiteral("40 alturas estimadas: 5 com "
                                                                  "Chapman–Richards (*), 20 com "
                                                                  "Prodan (AAA)")),
                 qPrintable(f.prompter.lastMessage()));
        int estimated = 0;
        for (const store::PopulationUnit& u : store::populationUnits(store::Population(pop))) {
            store::Database db(u.file);
            store::scanTable(db, "0", {"H_Com", "H_Est", "Volume"},
                             [&](qint64, const std::vector<QVariant>& v) {
                                 if (v[0].isNull() && v[1].toDouble() > 0 && v[2].toDouble() > 0)
                                     ++estimated;
                             });
        }
        QCOMPARE(estimated, 40);
    }
};

QTEST_MAIN(HeightRelationWindowTest)
#include "height_relation_window_test.moc"

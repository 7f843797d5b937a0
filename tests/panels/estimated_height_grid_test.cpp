// "Cálculos" on the unit open in the tree tab of a population with height fits: the trees
// without height get their estimate in H_Est (the field added to the unit's table through the
// tree source), the volume at that height, and the grid shows the estimate greyed in the
// height column while the cell still edits the empty H_Com.

#include <QTableView>
#include <QTest>

#include "app/tree_measures_action.h"
#include "measures/height_relation.h"
#include "measures/tree_measures.h"
#include "panels/test_prompter.h"
#include "store/height_fits_file.h"
#include "store/population_db.h"
#include "support/population_fixture.h"
#include "support/worked_coefficients.h"
#include "ui/app_state.h"
#include "ui/record_grid_panel.h"
#include "ui/tree_tab_panel.h"
#include "ui/variables_panel.h"

class EstimatedHeightGridTest : public QObject {
    Q_OBJECT

private slots:
    void calculationEstimatesAndTheGridShowsTheEstimateGreyed() {
        testsupport::TempFolder folder;
        const QString pop = testsupport::createPopulation(folder.path());
        testsupport::setWorkedCoefficients(pop);
        testsupport::addHeader(pop, "0001");
        std::vector<testsupport::Tree> trees;
        for (int i = 0; i < 24; ++i) {
            const double cap = 50 + 9 * i;
            const double d = cap / measures::startupPi;
            auto t = testsupport::codedTree("A01", cap,
                                            1.3 + 0.45 * d - 0.003 * d * d + (i % 3 - 1) * 0.8);
            t.ql = 1;
            trees.push_back(t);
        }
        auto missing = testsupport::codedTree("A01", 120, QVariant());
        missing.ql = 2;
        trees.push_back(missing);
        testsupport::addTrees(pop, "0001", trees);
        const auto groups = measures::fitHeightGroups(
            measures::populationHeightTrees(store::Population(pop), measures::startupPi), {});
        store::writeHeightFits(store::Population(pop), measures::heightFitsRecords(groups, {}));

        ui::AppState state;
        paneltest::TestPrompter prompter;
        state.appFolder = testsupport::appFolder();
        state.population = store::Population(pop);
        ui::VariablesPanel variables(state);
        state.variables.point(store::fileIn(pop, "var.mdb"), "0");
        state.variables.refresh();
        ui::TreeTabPanel tab(
            state, prompter, [] { return QStringLiteral("0001"); },
            [&variables] { return variables.currentTexts(); });
        tab.show();
        tab.openUnit();
        app::calculateOpenUnit(state, tab, variables.currentTexts());

        // The estimate, apart from the typed height, and the volume at it.
        store::Database unit(store::unitDatabasePath(pop, "0001"));
        store::RecordSet last(unit, "0");
        last.moveLast();
        QVERIFY(last.value("H_Com").isNull());
        const float estimate = last.value("H_Est").toFloat();
        QVERIFY(estimate > 10 && estimate < 40);
        const double d = measures::diameter(120, measures::startupPi);
        QCOMPARE(
            last.value("Volume").toFloat(),
            measures::volume(d, estimate, fielddata::readCoefficients(variables.currentTexts())));

        auto* grid = tab.findChild<ui::RecordGrid*>(QStringLiteral("Dad_Amostra"));
        QVERIFY(grid);
        ui::RecordTableModel* model = grid->recordModel();
        const int height = int(model->fields().indexOf(QStringLiteral("H_Com")));
        const QModelIndex cell = model->index(24, height);
        QVERIFY(!model->data(cell, Qt::DisplayRole).toString().isEmpty());
        QCOMPARE(model->data(cell, Qt::ForegroundRole).value<QColor>(), QColor(Qt::gray));
        QVERIFY(model->data(cell, Qt::EditRole).toString().isEmpty());
        const QModelIndex measured = model->index(0, height);
        QVERIFY(!model->data(measured, Qt::ForegroundRole).isValid());
    }
};

QTEST_MAIN(EstimatedHeightGridTest)
#include "estimated_height_grid_test.moc"

// The tab "  Fisionomias  " of Fichario driven through the real window: the register of
// vegetation types typed into its grid (an empty table kept), names unique and areas above 0
// refused as they are typed, the note on the sum of the areas.

#include <QLabel>
#include <QTabWidget>
#include <QTest>

#include "panels/fichario_window.h"
#include "store/table_scan.h"
#include "ui/record_grid_panel.h"
#include "ui/strata_tab_panel.h"

using paneltest::FicharioWindow;
using paneltest::typeInGrid;

namespace {

struct StrataWindow : FicharioWindow {
    StrataWindow()
        : FicharioWindow(
              [](const QString& population) { testsupport::addHeader(population, "0001"); }) {}

    ui::RecordGrid* grid() const {
        return control<ui::RecordGrid>(ui::StrataTabPanel::tabIndex, "Grade_Fisionomias");
    }
    QString note() const {
        return control<QLabel>(ui::StrataTabPanel::tabIndex, "Lbl_Fisionomias")->text();
    }
    void typeAt(int row, int column, const QString& text) const {
        grid()->setFocus();
        grid()->setCurrentIndex(grid()->model()->index(row, column));
        typeInGrid(grid(), text);
    }
    QStringList stored() const {
        store::Database db(store::fileIn(population, "fisio.mdb"));
        QStringList rows;
        store::scanTable(db, "Geral", {"Bacia", "Fisionomia", "Área"},
                         [&](qint64, const std::vector<QVariant>& v) {
                             rows << QStringLiteral("%1/%2/%3")
                                         .arg(v[0].toString(), v[1].toString(), v[2].toString());
                         });
        return rows;
    }
};

}  // namespace

class StrataTabTest : public QObject {
    Q_OBJECT

private slots:
    void registerTypedIntoAnEmptyTableIsKept() {
        StrataWindow s;
        QCOMPARE(s.fichario()->tabText(ui::StrataTabPanel::tabIndex),
                 QStringLiteral("  Fisionomias  "));
        s.turnTo(ui::StrataTabPanel::tabIndex);
        QCOMPARE(s.grid()->recordModel()->storedRows(), 0);
        s.typeAt(0, 1, "Terra firme");  // the row of a new record: stored at once
        s.typeAt(0, 2, "6000,5");
        s.typeAt(0, 0, "Tapajos");
        s.typeAt(1, 1, "Varzea");
        s.typeAt(1, 2, "2000");
        QVERIFY(s.f.prompter.messages.empty());
        QCOMPARE(s.stored(), (QStringList{"Tapajos/Terra firme/6000.5", "/Varzea/2000"}));
        QVERIFY2(s.note().contains("2 fisionomia(s), 8.000,50 ha no total."), qPrintable(s.note()));
        // Area_Pop of the population is not the sum: told, not refused.
        QVERIFY2(s.note().contains("difere da área da população"), qPrintable(s.note()));
        // Leaving the window and coming back shows what was stored.
        s.turnTo(0);
        s.turnTo(ui::StrataTabPanel::tabIndex);
        QCOMPARE(s.grid()->recordModel()->storedRows(), 2);
    }

    void namesUniqueAndAreasAboveZero() {
        StrataWindow s;
        s.turnTo(ui::StrataTabPanel::tabIndex);
        s.typeAt(0, 1, "Terra firme");
        s.typeAt(0, 2, "100");
        struct Case {
            int row, column;
            const char* typed;
            const char* told;
        };
        for (const Case& c : {Case{1, 1, " terra FIRME", "já está no cadastro (linha 1)"},
                              Case{0, 2, "0", "maior que zero"}, Case{0, 2, "-5", "maior que zero"},
                              Case{0, 2, "muito", "maior que zero"}}) {
            s.f.prompter.messages.clear();
            s.typeAt(c.row, c.column, c.typed);
            QVERIFY2(s.f.prompter.lastMessage().contains(c.told),
                     qPrintable(QString(c.typed) + ": " + s.f.prompter.lastMessage()));
            QCOMPARE(s.stored(), QStringList{"/Terra firme/100"});
        }
        // The areas by municipality, in their own tab and grid, with the same checks.
        s.control<QTabWidget>(ui::StrataTabPanel::tabIndex, "Tab_Fisionomias")->setCurrentIndex(2);
        ui::RecordGrid* places =
            s.control<ui::RecordGrid>(ui::StrataTabPanel::tabIndex, "Grade_Municipios");
        places->setFocus();
        places->setCurrentIndex(places->model()->index(0, 0));
        typeInGrid(places, "Santarem");
        places->setCurrentIndex(places->model()->index(0, 1));
        s.f.prompter.messages.clear();
        typeInGrid(places, "0");
        QVERIFY(s.f.prompter.lastMessage().contains("maior que zero"));
        places->setCurrentIndex(places->model()->index(0, 1));
        typeInGrid(places, "1200");
        {
            store::Database db(store::fileIn(s.population, "fisio.mdb"));
            QStringList rows;
            store::scanTable(db, "Município", {"Município", "Área"},
                             [&](qint64, const std::vector<QVariant>& v) {
                                 rows << v[0].toString() + "/" + v[1].toString();
                             });
            QCOMPARE(rows, QStringList{"Santarem/1200"});
        }
        // Its own name typed again on its own row is no repetition.
        s.f.prompter.messages.clear();
        s.typeAt(0, 1, "Terra Firme");
        QVERIFY(s.f.prompter.messages.empty());
        QCOMPARE(s.stored(), QStringList{"/Terra Firme/100"});
    }
};

QTEST_MAIN(StrataTabTest)
#include "strata_tab_test.moc"

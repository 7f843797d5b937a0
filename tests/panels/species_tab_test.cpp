// The species tab of Fichario driven through the real window: the register in its grid and
// the substitution of a species code in every sample unit.

#include <SQLiteCpp/Database.h>

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include "panels/fichario_window.h"
#include "ui/record_grid_panel.h"
#include "ui/species_tab_panel.h"

using paneltest::FicharioWindow;
using paneltest::storedTrees;
using paneltest::typeInGrid;
using testsupport::Tree;

namespace {

// Drives the species tab of a real window and checks the result in its controls, in the window
// state and in the stored databases. SpeciesWindow fills the units and the register through the
// callback it gives to FicharioWindow; substitute() then types two codes and clicks the button,
// and codes() reads the stored trees back. Most of the tests turn to the tab before acting on it.
// The substitution goes through the units in order and leaves the shared tree source on the last
// one.
std::vector<Tree> treesWithCodes(const QList<QVariant>& codes) {
    std::vector<Tree> trees;
    int n = 1;
    // The trees differ only in number and code; a null QVariant makes a tree without a code.
    for (const QVariant& code : codes) trees.push_back({n++, 1, 1, code, 100.0, 10.0, 1, {}});
    return trees;
}

// Three units with trees; a register of two species.
struct SpeciesWindow : FicharioWindow {
    // Units named in withoutTrees get a header but no trees, and therefore no database file.
    explicit SpeciesWindow(const QStringList& withoutTrees = {})
        : FicharioWindow([&](const QString& population) {
              for (const QString n : {"0001", "0002", "0003"}) {
                  testsupport::addHeader(population, n);
                  // The five codes probe the comparison: an exact MMB, one in lower case, one with
                  // a trailing space, an empty one and a different species. Only the exact one may
                  // be replaced.
                  if (!withoutTrees.contains(n))
                      testsupport::addTrees(
                          population, n, treesWithCodes({"MMB", "mmb", "MMB ", QVariant(), "ABC"}));
              }
              testsupport::addSpecies(population, "MMB", "Mamica", "Zanthoxylum sp.");
              testsupport::addSpecies(population, "ABC", "Angico");
          }) {}

    ui::RecordGrid* grid() const {
        return control<ui::RecordGrid>(2, QStringLiteral("Cad_Espécie"));
    }
    QListWidget* list3() const { return control<QListWidget>(2, QStringLiteral("List3")); }
    QStringList listed() const {
        QStringList items;
        for (int i = 0; i < list3()->count(); ++i) items << list3()->item(i)->text();
        return items;
    }
    // "Substituição de Código", answering its question (Sim unless told).
    void substitute(const QString& from, const QString& to, bool yes = true) {
        type(control<QLineEdit>(2, "Text12"), from);
        type(control<QLineEdit>(2, "Text13"), to);
        f.prompter.answers.push_back(yes);
        click(2, QStringLiteral("Command5"));
    }
    QStringList codes(const QString& number) const { return storedTrees(unit(number), {"Código"}); }
};

}  // namespace

class SpeciesTabTest : public QObject {
    Q_OBJECT

private slots:
    void layoutOfTheTab() {
        SpeciesWindow s;
        QVERIFY(qobject_cast<ui::SpeciesTabPanel*>(s.tab(2)));
        QCOMPARE(s.fichario()->tabText(2), QStringLiteral("  Espécies Florestais  "));
        QStringList captions;
        const QAbstractItemModel* model = s.grid()->model();
        for (int c = 0; c < model->columnCount(); ++c)
            captions << model->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(captions, (QStringList{"ID", "Nome científico", "Código", "Nome vulgar",
                                        "Comercial", "Densidade (g/cm³)"}));
        QCOMPARE(s.grid()->palette().color(QPalette::Base), QColor(255, 198, 140));
        for (const char* name : {"List3", "Text12", "Text13"})
            QCOMPARE(s.control<QWidget>(2, name)->palette().color(QPalette::Base),
                     QColor(255, 192, 128));
        QCOMPARE(s.control<QPushButton>(2, "Command5")->text(),
                 QStringLiteral("Substituição de Código"));
        QVERIFY(s.control<QWidget>(2, "Data4"));
    }

    void turningToTheTabShowsTheRegister() {
        SpeciesWindow s;
        s.turnTo(2);
        QCOMPARE(s.w->state().speciesRegister.tableName(), QStringLiteral("Cad_Espécies"));
        // Counts stored records only; the grid also offers a further row for a new species, which
        // the editing test uses as row 2.
        QCOMPARE(s.grid()->recordModel()->storedRows(), 2);
        QCOMPARE(s.grid()->model()->index(0, 2).data().toString(), QStringLiteral("MMB"));
        QCOMPARE(s.grid()->model()->index(1, 3).data().toString(), QStringLiteral("Angico"));
    }

    void registerIsEditedInTheGrid() {
        SpeciesWindow s;
        s.turnTo(2);
        ui::RecordGrid* grid = s.grid();
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(1, 3));
        typeInGrid(grid, "Angico-branco");
        grid->setCurrentIndex(grid->model()->index(2, 2));  // the row of a new species
        typeInGrid(grid, "XYZ");
        store::Database db(store::fileIn(s.population, "arboreal.mdb"));
        QStringList rows;
        store::scanTable(db, "Cad_Espécies", {"Código", "Nome_Vulgar"},
                         [&](qint64, const std::vector<QVariant>& v) {
                             rows << v[0].toString() + "/" + v[1].toString();
                         });
        QCOMPARE(rows, (QStringList{"MMB/Mamica", "ABC/Angico-branco", "XYZ/"}));
        // A value the field cannot hold is told with the species, in plain words.
        s.f.prompter.clear();
        grid->setCurrentIndex(grid->model()->index(0, 0));
        typeInGrid(grid, "abc");
        QCOMPARE(s.f.prompter.lastMessage(), QStringLiteral("ID deve ser um número (espécie MMB)"));
    }

    void densityTypedInTheGridOfAnOlderRegister() {
        SpeciesWindow s;
        // A register made before the wood density existed: the field is added when the tab
        // shows the register, empty for every species.
        {
            store::Database db(store::fileIn(s.population, "arboreal.mdb"));
            db.sqlite().exec("ALTER TABLE \"Cad_Espécies\" DROP COLUMN \"Densidade\"");
        }
        s.turnTo(2);
        ui::RecordGrid* grid = s.grid();
        QCOMPARE(grid->model()->headerData(5, Qt::Horizontal).toString(),
                 QStringLiteral("Densidade (g/cm³)"));
        QVERIFY(grid->model()->index(0, 5).data().toString().isEmpty());
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, 5));
        typeInGrid(grid, "0,79");
        store::Database db(store::fileIn(s.population, "arboreal.mdb"));
        QStringList rows;
        store::scanTable(db, "Cad_Espécies", {"Código", "Densidade"},
                         [&](qint64, const std::vector<QVariant>& v) {
                             rows << v[0].toString() + "/" + v[1].toString();
                         });
        QCOMPARE(rows, (QStringList{"MMB/0.79", "ABC/"}));
    }

    void substitutionInEveryUnit() {
        SpeciesWindow s;
        s.turnTo(1);  // the tree tab has unit 0001 open through Data2
        s.turnTo(2);
        // Asked first, No by default: No changes nothing.
        s.substitute("MMB", "XYZ", false);
        QCOMPARE(s.f.prompter.questions.back().byDefault, host::Prompter::Answer::No);
        QVERIFY(s.f.prompter.questions.back().text.contains("\"MMB\" por \"XYZ\""));
        QCOMPARE(s.codes("0001"), (QStringList{"MMB", "mmb", "MMB ", "", "ABC"}));
        s.substitute("MMB", "XYZ");
        QCOMPARE(s.listed(), (QStringList{"0001", "0002", "0003"}));
        QCOMPARE(s.w->statusBar()->currentMessage(),
                 QStringLiteral("Código \"MMB\" substituído em 3 árvores."));
        for (const char* n : {"0001", "0002", "0003"})
            QCOMPARE(s.codes(n), (QStringList{"XYZ", "mmb", "MMB ", "", "ABC"}));
        QVERIFY(s.f.prompter.messages.empty());
        // The tree source shows the last unit processed, with its codes as they are now.
        store::DataSource& data2 = s.w->state().trees;
        QVERIFY(data2.pointsAt(s.unit("0003")));
        QCOMPARE(data2.value("Código").toString(), QStringLiteral("XYZ"));
        QCOMPARE(s.control<QLabel>(1, "Dad_Amostra_Caption")->toolTip(), s.unit("0003"));
        // The register is not changed.
        QCOMPARE(s.grid()->model()->index(0, 2).data().toString(), QStringLiteral("MMB"));
        // Twice with the same codes: nothing more changes.
        s.substitute("MMB", "XYZ");
        QCOMPARE(s.codes("0002"), (QStringList{"XYZ", "mmb", "MMB ", "", "ABC"}));
        QCOMPARE(s.listed(), (QStringList{"0001", "0002", "0003"}));
    }

    void lineTypedOnTheTreeTabIsNotLost() {
        SpeciesWindow s;
        s.turnTo(1);
        auto* code = s.control<QLineEdit>(1, "Txt_dig_2");
        FicharioWindow::type(code, "MMB");  // over "MMB" on the first tree, not stored yet
        auto* remark = s.control<QLineEdit>(1, "Txt_dig_6");
        FicharioWindow::type(remark, "oco");
        s.turnTo(2);
        s.substitute("MMB", "XYZ");
        // Shows the order of storing: a pending line written after the substitution would bring
        // MMB back, and a dropped one would lose the remark "oco".
        QCOMPARE(storedTrees(s.unit("0001"), {"Código", "Observações"}).first(),
                 QStringLiteral("XYZ|oco"));
    }

    void unitWithoutDatabaseIsNamedAndNotCreated() {
        // The unit without a database is the middle one, so a changed 0003 proves that the
        // substitution goes on past it.
        SpeciesWindow s({"0002"});
        s.turnTo(2);
        s.substitute("MMB", "XYZ");
        // The unit is listed even though there was nothing in it to change.
        QCOMPARE(s.listed(), (QStringList{"0001", "0002", "0003"}));
        QVERIFY(!QFileInfo::exists(s.unit("0002")));
        QCOMPARE(s.codes("0003").first(), QStringLiteral("XYZ"));
        // One message for the one missing database; the units that were processed add none.
        QCOMPARE(s.f.prompter.messages.size(), size_t(1));
        QVERIFY(s.f.prompter.lastMessage().contains("0002"));
        QVERIFY(s.w->state().trees.pointsAt(s.unit("0003")));
    }
};

QTEST_MAIN(SpeciesTabTest)
#include "species_tab_test.moc"

// The tree tab of Fichario driven through the real window: opening the unit of the header
// shown, the line entry with Enter and its range warnings, "Acrescentar", "Apagar", the moves
// of ten and the grid over Data2.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "panels/fichario_window.h"
#include "ui/record_grid_panel.h"
#include "ui/tree_tab_panel.h"

using paneltest::FicharioWindow;
using paneltest::storedTrees;
using paneltest::typeInGrid;
using testsupport::Tree;

namespace {

// Drives the tree tab with keys and clicks and checks three views of the same data: the line-entry
// boxes, the grid and the unit file on disk. TreeWindow prepares the population and turnTo(1)
// opens the unit whose number is in the header, so a test sets up its number, limits or files
// before that call. Edits wait in the boxes until the line is left, by a move, a new line or a
// change of tab; storedTrees() then shows what was written. Messages and questions go to the
// recording prompter, whose answers must be queued before the click.
const QStringList lineFields{"Nº", "US", "Piq", "Código", "CAP", "H_Com", "QL", "Observações"};

// The trees are numbered from 1, so tree n stands on grid row n - 1. The other values lie within
// the population's limits, so a stored tree gives no warning until a test changes it.
std::vector<Tree> numberedTrees(int count) {
    std::vector<Tree> trees;
    for (int i = 1; i <= count; ++i) trees.push_back({i, 1, 1, QString("MMB"), 100.0, 10.0, 1, {}});
    return trees;
}

// A window whose population has these headers; `trees` of them in unit "0001", whose file is
// named 0001.MDB when `upperCase` is set.
struct TreeWindow : FicharioWindow {
    // The lambda refers to the constructor's parameters, so the base class has to call it before
    // this constructor ends.
    explicit TreeWindow(const QStringList& headers = {"0001"}, int trees = 0,
                        bool upperCase = false)
        : FicharioWindow([&](const QString& population) {
              for (const QString& n : headers) testsupport::addHeader(population, n);
              // With no trees the unit has a header but no file, and opening the tab has to create
              // it. The upper-case option therefore needs at least one tree, and the renaming
              // comes after the trees are written.
              if (trees > 0) testsupport::addTrees(population, "0001", numberedTrees(trees));
              if (upperCase) testsupport::upperCaseUnitFile(population, "0001");
          }) {}

    ui::TreeTabPanel* panel() const {
        return qobject_cast<ui::TreeTabPanel*>(tab(ui::TreeTabPanel::tabIndex));
    }
    QLineEdit* box(int i) const {
        return control<QLineEdit>(1, QStringLiteral("Txt_dig_%1").arg(i));
    }
    ui::RecordGrid* grid() const {
        return control<ui::RecordGrid>(1, QStringLiteral("Dad_Amostra"));
    }
    QString caption() const {
        return control<QLabel>(1, QStringLiteral("Dad_Amostra_Caption"))->text();
    }
    // The unit's file, whole, in the caption's tooltip.
    QString captionFile() const {
        return control<QLabel>(1, QStringLiteral("Dad_Amostra_Caption"))->toolTip();
    }
    void press(const char* button) const { click(1, QString::fromUtf8(button)); }
    // Types the text into box i and presses Enter.
    void enter(int i, const QString& text) const {
        type(box(i), text);
        QTest::keyClick(box(i), Qt::Key_Return);
    }
    QStringList trees(const QString& number = "0001") const {
        return storedTrees(unit(number), {"Nº", "Piq", "US"});
    }
};

}  // namespace

class TreeTabTest : public QObject {
    Q_OBJECT

private slots:
    void layoutOfTheTab() {
        TreeWindow t;
        QVERIFY(t.panel());
        QCOMPARE(t.fichario()->tabText(1), QStringLiteral("  Unidade Amostral  "));
        QStringList captions;
        const QAbstractItemModel* model = t.grid()->model();
        for (int c = 0; c < model->columnCount(); ++c)
            captions << model->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(captions,
                 (QStringList{"Nº", "US", "Piq.", "Código", "CAP (cm)", "Altura comercial (m)",
                              "Qualidade", "Observações", "Volume (m³)", "Área basal (m²)",
                              "Classe de DAP", "Nome vulgar"}));
        // The computed columns take no typing.
        for (int c = 8; c < model->columnCount(); ++c)
            QVERIFY(!(model->flags(model->index(0, c)) & Qt::ItemIsEditable));
        QCOMPARE(t.grid()->palette().color(QPalette::Base), QColor(192, 255, 192));
        for (int i = 0; i < 8; ++i)
            QCOMPARE(t.box(i)->palette().color(QPalette::Base), QColor(192, 255, 192));
        QCOMPARE(t.control<QWidget>(1, "Data2")->findChild<QLabel*>("caption")->text(),
                 QStringLiteral("Árvores"));
        // The volume graph and the tree measures of the open unit.
        QCOMPARE(t.control<QPushButton>(1, "Cmd_Graf_Vol")->text(), QStringLiteral("Gráfico"));
        QCOMPARE(t.control<QPushButton>(1, "Command1")->text(), QStringLiteral("Cálculos"));
        QVERIFY(t.control<QWidget>(1, "Panel3D1")->isHidden());
    }

    void openingCreatesTheUnitUnderTheNumberAsTyped() {
        TreeWindow t({"0001"});
        FicharioWindow::type(t.number(), "43");
        t.turnTo(1);  // straight to the tree tab: the number is not padded yet
        QVERIFY(QFileInfo::exists(t.unit("43")));
        QVERIFY(!QFileInfo::exists(t.unit("0043")));
        QVERIFY(t.caption().startsWith("Dados da Unidade Amostral 43 - Pop_01"));
        QCOMPARE(t.captionFile(), t.unit("43"));
        QCOMPARE(t.w->state().sampleNumber, QStringLiteral("43"));
        QCOMPARE(t.w->state().sampleDatabasePath, t.unit("43"));
        QVERIFY(t.w->state().trees.pointsAt(t.unit("43")));
        QCOMPARE(t.grid()->recordModel()->storedRows(), 0);
        QVERIFY(t.f.prompter.messages.empty());
    }

    void openingAgainUsesTheExistingFile() {
        TreeWindow t({"0001"}, 3);
        t.turnTo(1);
        QCOMPARE(t.grid()->recordModel()->storedRows(), 3);
        QCOMPARE(t.box(0)->text(), QStringLiteral("1"));  // the first tree is shown
        t.turnTo(0);
        t.turnTo(1);
        // A unit file is made from a model only when it is missing. If the second visit made it
        // again, the three trees would be lost.
        QCOMPARE(t.trees().size(), 3);
        QCOMPARE(t.grid()->recordModel()->storedRows(), 3);
    }

    void unitFileNamedInOtherLetterCaseIsOpenedNotDoubled() {
        TreeWindow t({"0001"}, 3, true);
        const QString upper = t.population + "/0001.MDB";
        t.turnTo(1);
        QVERIFY(!QFileInfo::exists(t.unit("0001")));
        QCOMPARE(t.w->state().sampleDatabasePath, upper);
        QCOMPARE(t.captionFile(), upper);
        QCOMPARE(t.grid()->recordModel()->storedRows(), 3);
        QCOMPARE(storedTrees(upper, {"Nº"}).size(), 3);
    }

    // The number becomes a file name inside the population folder, so these rows cover names that
    // are blank, that point to another folder or that hold a character unfit for a name.
    void refusedSampleNumbers_data() {
        QTest::addColumn<QString>("number");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "   ";
        QTest::newRow("dot") << ".";
        QTest::newRow("dot dot") << "..";
        QTest::newRow("slash") << "../0001";
        QTest::newRow("backslash") << "..\\x";
        QTest::newRow("control character") << "00\t1";
    }

    void refusedSampleNumbers() {
        QFETCH(QString, number);
        TreeWindow t({"0001"}, 2);
        t.turnTo(1);  // the unit 0001 is open
        t.turnTo(0);
        const QStringList before = QDir(QFileInfo(t.population).absolutePath()).entryList();
        const QStringList inside = QDir(t.population).entryList();
        t.number()->setText(number);  // the box as typed
        t.turnTo(1);
        QCOMPARE(t.f.prompter.messages.size(), size_t(1));
        QVERIFY(!t.f.prompter.lastMessage().isEmpty());
        // Nothing opened or created under the refused number, in or beside the population.
        QCOMPARE(QDir(QFileInfo(t.population).absolutePath()).entryList(), before);
        QCOMPARE(QDir(t.population).entryList(), inside);
        // No unit is open: the line entry takes nothing.
        QVERIFY(!t.w->state().trees.isOpen());
        QVERIFY(!t.box(0)->isEnabled());
        QVERIFY(!t.control<QPushButton>(1, "Acrescentar")->isEnabled());
        QCOMPARE(t.grid()->model()->rowCount(), 0);
        QCOMPARE(t.caption(), QStringLiteral("Dados da Unidade Amostral"));
    }

    void missingUnitModelCreatesNothing() {
        TreeWindow t({"0001"});
        // New units are made from this file. The header 0001 has no unit file yet, so opening the
        // tab needs the model at once.
        QVERIFY(QFile::remove(store::fileIn(t.population, "amostra.mdb")));
        t.turnTo(1);
        QCOMPARE(t.f.prompter.messages.size(), size_t(1));
        QVERIFY(t.f.prompter.lastMessage().contains("amostra.mdb", Qt::CaseInsensitive));
        QVERIFY(!QFileInfo::exists(t.unit("0001")));
        QVERIFY(!t.w->state().trees.isOpen());
    }

    void enterMovesInTheOrderOfTheTable() {
        TreeWindow t({"0001"}, 1);
        t.turnTo(1);
        t.f.prompter.clear();
        // Nro., US, Piq., Cód., CAP, Altura, Ql, Observações, then "Acrescentar".
        const int order[] = {0, 7, 1, 2, 3, 4, 5, 6};
        // Seven steps join the eight boxes, so i + 1 ends on the last index; the step from the
        // last box to the button is checked after the loop.
        for (int i = 0; i < 7; ++i) {
            t.box(order[i])->setFocus();
            QTest::keyClick(t.box(order[i]), Qt::Key_Return);
            QLineEdit* next = t.box(order[i + 1]);
            QVERIFY2(next->hasFocus(), qPrintable(next->objectName()));
            // The whole text is selected on arrival, so typing replaces the old value. An empty
            // box passes too, since both texts are empty.
            QCOMPARE(next->selectedText(), next->text());
        }
        QTest::keyClick(t.box(6), Qt::Key_Return);
        QVERIFY(t.control<QPushButton>(1, "Acrescentar")->hasFocus());
        QVERIFY(t.f.prompter.messages.empty());  // the stored tree is within every range
    }

    // Both limits belong to the range: 1000 and 47 pass, 1001 and 46.9 warn. A text that is empty
    // or no number counts as 0 and falls below the minimum.
    void rangeWarnings_data() {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");  // empty: none
        // The population's limits: CAP 47 to 1000, height 2 to 50.
        QTest::newRow("CAP at the maximum") << 3 << "1000"
                                            << "";
        QTest::newRow("CAP at the minimum") << 3 << "47"
                                            << "";
        QTest::newRow("CAP above") << 3 << "1001"
                                   << "CAP(cm) acima do limite: 1000";
        QTest::newRow("CAP below") << 3 << "46.9"
                                   << "CAP(cm) abaixo do limite: 47";
        // The range check stops reading at the comma, so 1000,9 counts as 1000 and passes. Storing
        // does take the comma as a decimal sign, as the test that types 123,5 shows.
        QTest::newRow("CAP with a comma reads its whole part") << 3 << "1000,9"
                                                               << "";
        QTest::newRow("CAP empty reads 0") << 3 << ""
                                           << "CAP(cm) abaixo do limite: 47";
        QTest::newRow("height at the maximum") << 4 << "50"
                                               << "";
        QTest::newRow("height above") << 4 << "50.5"
                                      << "Altura(m) acima do limite: 50";
        QTest::newRow("height below") << 4 << "1.9"
                                      << "Altura(m) abaixo do limite: 2";
        QTest::newRow("quality 0") << 5 << "0"
                                   << "Classe de Qualidade fora da faixa: 1, 2, 3 ou 4";
        QTest::newRow("quality 5") << 5 << "5"
                                   << "Classe de Qualidade fora da faixa: 1, 2, 3 ou 4";
        QTest::newRow("quality 1") << 5 << "1"
                                   << "";
        QTest::newRow("quality 4") << 5 << "4"
                                   << "";
        // Halves go to the even neighbour: 4.5 becomes 4 and is accepted, 0.5 becomes 0 and is
        // refused. Rounding halves up would turn both results round.
        QTest::newRow("quality 4.5 rounds to 4") << 5 << "4.5"
                                                 << "";
        QTest::newRow("quality 0.5 rounds to 0")
            << 5 << "0.5"
            << "Classe de Qualidade fora da faixa: 1, 2, 3 ou 4";
        QTest::newRow("quality not a number") << 5 << "x"
                                              << "Classe de Qualidade fora da faixa: 1, 2, 3 ou 4";
    }

    void rangeWarnings() {
        QFETCH(int, box);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        TreeWindow t({"0001"}, 1);
        t.turnTo(1);
        // Drops whatever was recorded while the unit opened, so that the count below belongs to
        // this one Enter.
        t.f.prompter.clear();
        t.enter(box, typed);
        if (message.isEmpty()) {
            QVERIFY(t.f.prompter.messages.empty());
        } else {
            QCOMPARE(t.f.prompter.messages.size(), size_t(1));
            QCOMPARE(t.f.prompter.messages[0].title, QStringLiteral("ERRO"));
            QCOMPARE(t.f.prompter.messages[0].text, message);
            QVERIFY(t.f.prompter.messages[0].icon == host::Prompter::Icon::Error);
        }
        // Only a warning: the value stays as typed and the focus moves on.
        QCOMPARE(t.box(box)->text(), typed);
        // box + 1 is the next stop for the boxes used in these rows, 3 to 5. It would not hold for
        // box 0, which goes on to 7, or for box 6, which goes on to the button.
        QVERIFY(t.box(box + 1)->hasFocus());
    }

    void limitsAreTheTextOfTheVariablesBoxes() {
        TreeWindow t({"0001"}, 1);
        QWidget* variables = t.w->panel("Variáveis");
        // Typed into the variables panel, not stored.
        auto* capMax = variables->findChild<QLineEdit*>("CAP_MAX");
        QVERIFY(capMax);
        // The limit is read from the number at the start of the text, 900.5, while the message
        // repeats the text as it stands. The blank in front is why the expected message has two
        // spaces after the colon.
        capMax->setText(" 900.5 cm");
        t.turnTo(1);
        t.f.prompter.clear();
        t.enter(3, "901");
        QCOMPARE(t.f.prompter.lastMessage(), QStringLiteral("CAP(cm) acima do limite:  900.5 cm"));
        t.f.prompter.clear();
        // The fraction of the limit counts: 900.5 equals the maximum and passes, while 901 above
        // it gave the warning.
        t.enter(3, "900.5");
        QVERIFY(t.f.prompter.messages.empty());
    }

    void addLineGoesOnWithTheSameStakeAndSubplot() {
        TreeWindow t({"0001"}, 1);
        t.turnTo(1);
        t.enter(0, "11");
        t.enter(7, "2");
        t.enter(1, "3");
        QTest::mouseClick(t.control<QPushButton>(1, "Acrescentar"), Qt::LeftButton);
        QCOMPARE(t.box(0)->text(), QStringLiteral("12"));
        QCOMPARE(t.box(1)->text(), QStringLiteral("3"));
        QCOMPARE(t.box(7)->text(), QStringLiteral("2"));
        QVERIFY(t.box(0)->hasFocus());
        QCOMPARE(t.box(0)->selectedText(), QStringLiteral("12"));
        // The line left is in the file already; the new one is only offered, not stored.
        QCOMPARE(t.trees(), (QStringList{"11|3|2"}));
        QCOMPARE(t.grid()->recordModel()->storedRows(), 1);
        // Leaving the new line once typed into writes it, with its prefilled numbers.
        t.enter(2, "ABC");
        QTest::keyClick(t.control<QPushButton>(1, "Acrescentar"), Qt::Key_Return);
        QCOMPARE(t.trees(), (QStringList{"11|3|2", "12|3|2"}));
        QCOMPARE(storedTrees(t.unit("0001"), {"Código"}).at(1), QStringLiteral("ABC"));
        QCOMPARE(t.box(0)->text(), QStringLiteral("13"));
        // "Acrescentar" again on the untouched line offers no second one.
        QTest::keyClick(t.control<QPushButton>(1, "Acrescentar"), Qt::Key_Return);
        QCOMPARE(t.box(0)->text(), QStringLiteral("13"));
        QCOMPARE(t.trees(), (QStringList{"11|3|2", "12|3|2"}));
    }

    void addLineOnANewUnit() {
        TreeWindow t({"0001"});
        t.turnTo(1);
        // No tree yet: the first line is offered, numbered 1, and takes typing at once.
        for (int i = 0; i < 8; ++i) QVERIFY(t.box(i)->isEnabled());
        QCOMPARE(t.box(0)->text(), QStringLiteral("1"));
        // "Acrescentar" with nothing typed stores no blank record.
        QTest::mouseClick(t.control<QPushButton>(1, "Acrescentar"), Qt::LeftButton);
        QVERIFY(t.box(0)->hasFocus());
        QCOMPARE(t.box(0)->text(), QStringLiteral("1"));
        QCOMPARE(t.trees(), QStringList{});
        // The first tree typed straight into the boxes, Enter through them.
        for (const auto& [box, text] : std::vector<std::pair<int, QString>>{
                 {0, "1"}, {7, "2"}, {1, "5"}, {2, "ABC"}, {3, "120"}, {4, "12"}, {5, "2"}})
            t.enter(box, text);
        QTest::keyClick(t.control<QPushButton>(1, "Acrescentar"), Qt::Key_Return);
        QCOMPARE(storedTrees(t.unit("0001"), {"Nº", "US", "Piq", "Código", "CAP", "H_Com", "QL"}),
                 QStringList{"1|2|5|ABC|120|12|2"});
        QCOMPARE(t.box(0)->text(), QStringLiteral("2"));
    }

    void typedLineIsStoredBeforeTheSourceMoves() {
        TreeWindow t({"0001"}, 2);
        t.turnTo(1);
        t.enter(3, "123,5");
        t.nav(1, "Data2", "next");
        // The comma typed by the user becomes a decimal value in the file, and the edit stays with
        // the tree that was left: the second one keeps its 100.
        QCOMPARE(storedTrees(t.unit("0001"), {"CAP"}), (QStringList{"123.5", "100"}));
        QCOMPARE(t.box(0)->text(), QStringLiteral("2"));
    }

    void lineLeftWithTheTabIsStored() {
        TreeWindow t({"0001"}, 1);
        t.turnTo(1);
        t.enter(6, "seca");
        // No move and no button here: turning to another tab alone has to write the pending line.
        t.turnTo(2);
        QCOMPARE(storedTrees(t.unit("0001"), {"Observações"}), QStringList{"seca"});
    }

    // A move of ten with fewer trees left does not stop at the last or first one but goes past the
    // end. From tree 2 of 6 it runs out, from 1 of 12 it reaches 11, and back from 12 it reaches
    // 2.
    void moveTen_data() {
        QTest::addColumn<int>("trees");
        QTest::addColumn<int>("start");  // 1-based tree shown before the move
        QTest::addColumn<bool>("forward");
        QTest::addColumn<QString>("shown");  // Nro. after the move; empty past either end
        QTest::newRow("four after the current one") << 6 << 2 << true << "";
        QTest::newRow("ten after") << 12 << 1 << true << "11";
        QTest::newRow("back past the first") << 6 << 5 << false << "";
        QTest::newRow("back ten") << 12 << 12 << false << "2";
    }

    void moveTen() {
        QFETCH(int, trees);
        QFETCH(int, start);
        QFETCH(bool, forward);
        QFETCH(QString, shown);
        TreeWindow t({"0001"}, trees);
        t.turnTo(1);
        for (int i = 1; i < start; ++i) t.nav(1, "Data2", "next");
        QCOMPARE(t.box(0)->text(), QString::number(start));
        t.press(forward ? "Ir" : "Voltar");
        QCOMPARE(t.box(0)->text(), shown);
        store::DataSource& data2 = t.w->state().trees;
        if (shown.isEmpty()) {
            // Going forward ends after the last record and going back ends before the first, two
            // different states of the source that both leave no current tree.
            QVERIFY(forward ? data2.eof() : data2.bof());
            QVERIFY(!t.box(0)->isEnabled());  // no tree to type into past either end
            QCOMPARE(t.grid()->recordModel()->currentRow(), -1);
        } else {
            QCOMPARE(t.grid()->recordModel()->currentRow(), shown.toInt() - 1);
        }
        // Running past the end must not add a record.
        QCOMPARE(t.trees().size(), trees);
        QVERIFY(t.f.prompter.messages.empty());
    }

    // After a deletion the tree that followed is shown; the last tree has none after it, so the
    // one before takes its place.
    void deleteTree_data() {
        QTest::addColumn<int>("position");  // 1-based tree shown
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QString>("shownAfter");
        const QStringList all{"1", "2", "3"};
        QTest::newRow("No") << 2 << false << all << "2";
        QTest::newRow("Yes, middle: the one after") << 2 << true << QStringList{"1", "3"} << "3";
        QTest::newRow("Yes, last: the one before") << 3 << true << QStringList{"1", "2"} << "2";
        QTest::newRow("Yes, first") << 1 << true << QStringList{"2", "3"} << "2";
    }

    void deleteTree() {
        QFETCH(int, position);
        QFETCH(bool, yes);
        QFETCH(QStringList, left);
        QFETCH(QString, shownAfter);
        TreeWindow t({"0001"}, 3);
        t.turnTo(1);
        for (int i = 1; i < position; ++i) t.nav(1, "Data2", "next");
        t.f.prompter.answers.push_back(yes);
        t.press("Apagar");
        QCOMPARE(t.f.prompter.questions.size(), size_t(1));
        QCOMPARE(t.f.prompter.questions[0].title, QStringLiteral("ATENÇÃO"));
        // The question names the tree, and Enter answers No.
        QVERIFY(t.f.prompter.questions[0].text.startsWith(
            QStringLiteral("Confirma deleção de registro?\n\nÁrvore %1 (US").arg(position)));
        QCOMPARE(t.f.prompter.questions[0].byDefault, host::Prompter::Answer::No);
        QCOMPARE(storedTrees(t.unit("0001"), {"Nº"}), left);
        QCOMPARE(t.box(0)->text(), shownAfter);
        QVERIFY(t.box(0)->hasFocus());
        QCOMPARE(t.box(0)->selectedText(), shownAfter);
    }

    void gridEditsGoThroughTheSource() {
        TreeWindow t({"0001"}, 3);
        t.turnTo(1);
        ui::RecordGrid* grid = t.grid();
        // Choosing a row makes its tree the current one of Data2.
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, 4));
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(t.box(0)->text(), QStringLiteral("2"));
        // Typing over a cell stores that tree at once.
        typeInGrid(grid, "250,5");
        QCOMPARE(storedTrees(t.unit("0001"), {"CAP"}), (QStringList{"100", "250.5", "100"}));
        QCOMPARE(t.box(3)->text(), QStringLiteral("250,5"));
        QCOMPARE(grid->model()->index(1, 4).data().toString(), QStringLiteral("250,5"));
        // A value the field cannot hold stores nothing and says why.
        t.f.prompter.clear();
        grid->setCurrentIndex(grid->model()->index(1, 6));
        typeInGrid(grid, "abc");
        QCOMPARE(t.f.prompter.messages.size(), size_t(1));
        QCOMPARE(t.f.prompter.lastMessage(),
                 QStringLiteral("Qualidade deve ser um número (árvore 2, unidade 0001)"));
        // The same in the line entry, when the line is left.
        t.f.prompter.clear();
        FicharioWindow::type(t.box(3), "abc");
        QTest::keyClick(t.control<QPushButton>(1, "Acrescentar"), Qt::Key_Return);
        QCOMPARE(t.f.prompter.lastMessage(),
                 QStringLiteral("CAP deve ser um número (árvore 2, unidade 0001)"));
        QCOMPARE(storedTrees(t.unit("0001"), {"QL"}), (QStringList{"1", "1", "1"}));
    }

    void columnsWidenForTheMeasuresWritten() {
        TreeWindow t({"0001"}, 2);
        t.turnTo(1);
        ui::RecordGrid* grid = t.grid();
        const int volume = 8;
        grid->setColumnWidth(volume, 10);
        const int before = grid->columnWidth(volume);
        // The measures of a run are written into the records under the open grid.
        store::DataSource& data2 = t.w->state().trees;
        store::RecordSet& trees = data2.records();
        trees.edit();
        trees.setValue(QStringLiteral("Volume"), 0.123456789);
        trees.setValue(QStringLiteral("Area_Basal"), 0.00987654321);
        trees.update();
        data2.notifyChanged();
        QVERIFY(grid->columnWidth(volume) > before);
        const QAbstractItemView* view = grid;
        for (int c : {volume, volume + 1})
            QVERIFY(grid->columnWidth(c) >= view->sizeHintForColumn(c));
    }

    void gridAddsAndDeletesRows() {
        TreeWindow t({"0001"}, 2);
        t.turnTo(1);
        ui::RecordGrid* grid = t.grid();
        QCOMPARE(grid->model()->rowCount(), 3);  // two trees and the row of a new one
        grid->setFocus();
        // Row 2 is the blank one after the two stored trees; a value typed there creates the
        // record.
        grid->setCurrentIndex(grid->model()->index(2, 0));
        typeInGrid(grid, "7");
        // The record takes just the typed number. Its subplot stays empty, as the "7|" further
        // down shows, unlike a line added with the button.
        QCOMPARE(storedTrees(t.unit("0001"), {"Nº"}), (QStringList{"1", "2", "7"}));
        QCOMPARE(t.box(0)->text(), QStringLiteral("7"));
        QCOMPARE(grid->model()->rowCount(), 4);
        // Tab after a value typed on the last row goes on along the record just added.
        grid->setCurrentIndex(grid->model()->index(3, 0));
        QTest::keyClicks(grid, "8");
        // The typing has opened an editor in the cell, and it holds the focus now, so the key goes
        // to that widget and not to the grid.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCoreApplication::processEvents();
        // Storing the 8 adds a new blank row below. The current cell must stay on row 3, the
        // record just made, so that the 4 lands in its subplot and not in another tree.
        QCOMPARE(grid->currentIndex(), grid->model()->index(3, 1));
        QTest::keyClicks(QApplication::focusWidget(), "4");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(storedTrees(t.unit("0001"), {"Nº", "US"}),
                 (QStringList{"1|1", "2|1", "7|", "8|4"}));
        QCOMPARE(grid->model()->rowCount(), 5);
        // The Delete key asks the question of "Apagar".
        grid->setCurrentIndex(grid->model()->index(0, 0));
        // The first Delete is answered No and leaves the four trees; the second is answered Yes
        // and removes tree 1, after which tree 2 is shown.
        t.f.prompter.answers = {false, true};
        QTest::keyClick(grid, Qt::Key_Delete);
        QCOMPARE(storedTrees(t.unit("0001"), {"Nº"}), (QStringList{"1", "2", "7", "8"}));
        QTest::keyClick(grid, Qt::Key_Delete);
        QCOMPARE(t.f.prompter.questions.size(), size_t(2));
        QCOMPARE(storedTrees(t.unit("0001"), {"Nº"}), (QStringList{"2", "7", "8"}));
        QCOMPARE(t.box(0)->text(), QStringLiteral("2"));
    }
};

QTEST_MAIN(TreeTabTest)
#include "tree_tab_test.moc"

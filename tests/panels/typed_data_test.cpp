// What a user types into empty tables, and what is pending when the program is ended, reaches
// the files: the first record typed into an empty grid (the row of a new record), a header
// typed into an empty Cab_Amostra, a line being typed when the desktop ends the program.

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <csignal>

#include "app/termination_signals.h"
#include "panels/fichario_window.h"
#include "ui/record_grid_panel.h"

using paneltest::FicharioWindow;
using paneltest::storedRecords;
using paneltest::storedTrees;

namespace {

// Types the values into the cells of the current row from the current cell on, Tab between
// them and Enter after the last, as a user does: the first key opens the editor.
void typeRow(QWidget* grid, const QStringList& values) {
    grid->setFocus();
    for (int i = 0; i < values.size(); ++i) {
        QWidget* target = i == 0 ? grid : QApplication::focusWidget();
        QTest::keyClicks(target, values[i]);
        QTest::keyClick(QApplication::focusWidget(),
                        i + 1 < values.size() ? Qt::Key_Tab : Qt::Key_Return);
        QCoreApplication::processEvents();
    }
}

}  // namespace

class TypedDataTest : public QObject {
    Q_OBJECT

private slots:
    void firstRowOfAnEmptyGrid_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("fields");  // the grid's first columns
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QStringList>("second");
        QTest::newRow("tree grid of an empty unit")
            << 1 << "Dad_Amostra"
            << "0001.mdb"
            << "0" << QStringList{"Nº", "US", "Piq"} << QStringList{"1", "2", "3"}
            << QStringList{"2", "2", "4"};
        QTest::newRow("empty species register")
            << 2 << "Cad_Espécie"
            << "arboreal.mdb"
            << "Cad_Espécies" << QStringList{"ID", "Nome_Científico", "Código"}
            << QStringList{"7", "Zanthoxylum sp.", "MMB"} << QStringList{"8", "Ocotea sp.", "LOU"};
    }
    void firstRowOfAnEmptyGrid() {
        QFETCH(int, tab);
        QFETCH(QString, grid);
        QFETCH(QString, file);
        QFETCH(QString, table);
        QFETCH(QStringList, fields);
        QFETCH(QStringList, first);
        QFETCH(QStringList, second);
        FicharioWindow t(
            [](const QString& population) { testsupport::addHeader(population, "0001"); });
        t.turnTo(tab);
        auto* view = t.control<ui::RecordGrid>(tab, grid);
        QCOMPARE(view->model()->rowCount(), 1);  // only the row of a new record
        view->setCurrentIndex(view->model()->index(0, 0));
        typeRow(view, first);
        const QString path = store::fileIn(t.population, file);
        QCOMPARE(storedRecords(path, table, fields), QStringList{first.join(u'|')});
        // The second record goes the same way, on the row under it.
        QCOMPARE(view->model()->rowCount(), 2);
        view->setCurrentIndex(view->model()->index(1, 0));
        typeRow(view, second);
        QCOMPARE(storedRecords(path, table, fields),
                 (QStringList{first.join(u'|'), second.join(u'|')}));
    }

    void headerOfAnEmptyRegister() {
        FicharioWindow t;  // Cab_Amostra without a header
        auto* number = t.control<QLineEdit>(0, QStringLiteral("Número"));
        auto* local = t.control<QLineEdit>(0, QStringLiteral("Local"));
        auto* history = t.control<QPlainTextEdit>(0, QStringLiteral("Histórico"));
        // Nothing can be typed where no header would keep it; the register says so.
        for (QWidget* box : {static_cast<QWidget*>(number), static_cast<QWidget*>(local),
                             static_cast<QWidget*>(history)})
            QVERIFY(!box->isEnabled());
        QVERIFY(history->placeholderText().contains(QStringLiteral("Nova Unidade Amostral")));
        QTest::keyClicks(local, "Belterra");
        QCOMPARE(local->text(), QString());
        // "Nova Unidade Amostral" gives the first header; its boxes then take typing.
        QTest::mouseClick(t.control<QToolButton>(0, QStringLiteral("SSCommand2")), Qt::LeftButton);
        QVERIFY(local->isEnabled());
        FicharioWindow::type(local, "Belterra");
        QTest::mouseClick(t.control<QToolButton>(0, QStringLiteral("SSCommand2")), Qt::LeftButton);
        const QString headers = store::fileIn(t.population, "arboreal.mdb");
        QCOMPARE(storedRecords(headers, "Cab_Amostra", {"Número", "Local"}),
                 (QStringList{"0001|Belterra", "0002|"}));
    }

    void pendingEditsOnTermination_data() {
        QTest::addColumn<int>("signal");
        QTest::addColumn<bool>("inGrid");
        QTest::newRow("logout, line being typed") << int(SIGTERM) << false;
        QTest::newRow("Ctrl+C, line being typed") << int(SIGINT) << false;
        QTest::newRow("terminal closed, line being typed") << int(SIGHUP) << false;
        QTest::newRow("logout, grid cell being typed") << int(SIGTERM) << true;
    }
    void pendingEditsOnTermination() {
        QFETCH(int, signal);
        QFETCH(bool, inGrid);
        FicharioWindow t([](const QString& population) {
            testsupport::addHeader(population, "0001");
            testsupport::addTrees(population, "0001",
                                  {{1, 1, 1, QString("MMB"), 100.0, 10.0, 1, {}}});
        });
        const app::TerminationSignals ending([&t] { t.w->close(); });
        t.turnTo(1);
        if (inGrid) {
            auto* grid = t.control<ui::RecordGrid>(1, QStringLiteral("Dad_Amostra"));
            grid->setFocus();
            grid->setCurrentIndex(grid->model()->index(0, 7));  // Observações
            QTest::keyClicks(grid, "c");
            QTest::keyClicks(QApplication::focusWidget(), "aida");
        } else {
            FicharioWindow::type(t.control<QLineEdit>(1, QStringLiteral("Txt_dig_6")), "caida");
        }
        QCOMPARE(storedTrees(t.unit("0001"), {"Observações"}), QStringList{""});
        ::raise(signal);
        QTRY_VERIFY(!t.w->isVisible());
        QCOMPARE(storedTrees(t.unit("0001"), {"Observações"}), QStringList{"caida"});
    }

    // The normal rhythm (a line typed, Enter through the boxes, "Acrescentar") leaves the next
    // line prefilled (Nº + 1, US, Piq): however the program is then left, that line is not a
    // tree. A line typed into is, prefilled numbers and all.
    void prefilledLineIsNeverATree_data() {
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("typeCode");
        for (const char* end : {"Fim", "close", "SIGTERM", "tab"}) {
            QTest::addRow("%s, untouched", end) << QString(end) << false;
            QTest::addRow("%s, code typed", end) << QString(end) << true;
        }
    }
    void prefilledLineIsNeverATree() {
        QFETCH(QString, end);
        QFETCH(bool, typeCode);
        FicharioWindow t(
            [](const QString& population) { testsupport::addHeader(population, "0001"); });
        const app::TerminationSignals ending([&t] { t.w->close(); });
        t.turnTo(1);
        const auto box = [&t](int i) {
            return t.control<QLineEdit>(1, QStringLiteral("Txt_dig_%1").arg(i));
        };
        for (const auto& [i, text] : std::vector<std::pair<int, QString>>{
                 {0, "8"}, {7, "4"}, {1, "1"}, {2, "MMB"}, {3, "100"}, {4, "10"}, {5, "1"}}) {
            FicharioWindow::type(box(i), text);
            QTest::keyClick(box(i), Qt::Key_Return);
        }
        QTest::keyClick(t.control<QPushButton>(1, QStringLiteral("Acrescentar")), Qt::Key_Return);
        QCOMPARE(box(0)->text(), QStringLiteral("9"));
        if (typeCode) FicharioWindow::type(box(2), "LOU");
        const QString unit = t.unit("0001");
        if (end == "Fim") {
            QTest::keyClick(t.w, Qt::Key_F, Qt::AltModifier);
        } else if (end == "close") {
            t.w->close();
        } else if (end == "SIGTERM") {
            ::raise(SIGTERM);
            QTRY_VERIFY(!t.w->isVisible());
        } else {
            t.turnTo(0);
        }
        QCoreApplication::processEvents();
        QStringList expected{"8|4|1|MMB"};
        if (typeCode) expected << "9|4|1|LOU";
        QCOMPARE(storedTrees(unit, {"Nº", "US", "Piq", "Código"}), expected);
    }
};

QTEST_MAIN(TypedDataTest)
#include "typed_data_test.moc"

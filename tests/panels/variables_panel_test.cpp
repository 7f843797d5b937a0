// The processing-variables panel driven through the real window: the design values before a
// population is chosen, the stored record afterwards, typed values read before they are
// stored, and stored when Data7 is refreshed or pointed at another population.

#include "ui/variables_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "app/main_window.h"
#include "fielddata/processing_variables.h"
#include "panels/window_fixture.h"
#include "store/population_db.h"

using paneltest::WindowFixture;

namespace {

// qobject_cast gives null for a panel of another class, so the tests that check the pointer first
// stop there instead of crashing on the next line.
ui::VariablesPanel* variablesPanel(app::MainWindow& w) {
    return qobject_cast<ui::VariablesPanel*>(w.panel(QStringLiteral("Variáveis")));
}

// Steps down from the current entry with real Down keys, so the window reacts as it does to a
// user. An unselected list stands at -1, so entry 0 takes one press; from 0 to 1 is one more. It
// moves downwards only: an entry at or above the current one gets no key press.
void choose(app::MainWindow& w, int entry) {
    QComboBox* list = w.populationList();
    list->setFocus();
    for (int i = list->currentIndex(); i < entry; ++i) QTest::keyClick(list, Qt::Key_Down);
}

// Ctrl+A selects the old text so that the keys replace it instead of adding to it. Key events mark
// the box as edited by the user, which setText() would not do. No Enter is pressed and the focus
// stays in the box, so the edit is still pending when this returns.
void typeInto(QLineEdit* box, const QString& text) {
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
}

// Opens var.mdb afresh on each call and reads the record that table "0" opens on. The result is
// therefore what has reached the file, whatever the panel shows at that moment.
QVariant storedVariable(const QString& population, const QString& field) {
    store::Database db(store::fileIn(population, QStringLiteral("var.mdb")));
    store::RecordSet r(db, QStringLiteral("0"));
    return r.value(field);
}

// Every box of the panel, with its field.
QList<QPair<QString, QString>> boxes() {
    // Pairs are object name, then bound field. The fourth box of each equation breaks the
    // numbering of the fields: B1_3 goes with FC1 and B2_3 with FC2.
    QList<QPair<QString, QString>> all{
        {"Text11", "Area_Nome"}, {"Text10", "Area_Pop"},  {"Text8", "Area_UP"},
        {"Text6", "Area_US"},    {"Text7", "Nro_US"},     {"CAP_MIN", "CAP_min"},
        {"CAP_MAX", "CAP_max"},  {"HCOM_MIN", "ALT_min"}, {"HCOM_MAX", "ALT_max"},
        {"B1_0", "B10"},         {"B1_1", "B11"},         {"B1_2", "B12"},
        {"B1_3", "FC1"},         {"B2_0", "B20"},         {"B2_1", "B21"},
        {"B2_2", "B22"},         {"B2_3", "FC2"}};
    // Class k owns two consecutive boxes, lower bound first: k = 1 gives Text3_0 and Text3_1, k =
    // 12 gives Text3_22 and Text3_23. With the 17 pairs above that makes 41 boxes.
    for (int k = 1; k <= 12; ++k) {
        all.append({QStringLiteral("Text3_%1").arg(2 * k - 2), fielddata::boundField(k, false)});
        all.append({QStringLiteral("Text3_%1").arg(2 * k - 1), fielddata::boundField(k, true)});
    }
    return all;
}

// Compares the texts as they stand, not the numbers they mean: "47" and "47,0" differ. A member
// added to VariablesText has to be added here too, or a difference in it goes unnoticed.
bool sameTexts(const fielddata::VariablesText& a, const fielddata::VariablesText& b) {
    return a.areaNome == b.areaNome && a.areaPop == b.areaPop && a.areaUp == b.areaUp &&
           a.areaUs == b.areaUs && a.nroUs == b.nroUs && a.capMin == b.capMin &&
           a.capMax == b.capMax && a.altMin == b.altMin && a.altMax == b.altMax && a.b1 == b.b1 &&
           a.b2 == b.b2 && a.bounds == b.bounds && a.flags == b.flags;
}

}  // namespace

class VariablesPanelTest : public QObject {
    Q_OBJECT

private slots:
    void designValuesBeforeAPopulation() {
        WindowFixture f;
        const QString population = f.addPopulation();
        app::MainWindow& w = f.open();
        paneltest::pressMenuKeys(&w, QStringLiteral("VP"));
        ui::VariablesPanel* panel = variablesPanel(w);
        QVERIFY(panel);
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->title(), QStringLiteral(" Variáveis do Processamento "));
        // No population is chosen yet, so the boxes must agree with designVariables() in every
        // text and flag.
        QVERIFY(sameTexts(panel->currentTexts(), fielddata::designVariables()));
        QCOMPARE(panel->findChild<QLineEdit*>("B1_0")->text(), QStringLiteral("12,12345678"));
        // Box 23 is the upper bound of class 12, since 2 * 12 - 1 = 23.
        QCOMPARE(panel->findChild<QLineEdit*>("Text3_23")->text(), QStringLiteral("200"));

        // Typing changes what the boxes give, and stores nothing anywhere.
        typeInto(panel->findChild<QLineEdit*>("CAP_MIN"), QStringLiteral("60"));
        QCOMPARE(panel->currentTexts().capMin, QStringLiteral("60"));
        // With no population chosen the variables source has no file open, so the typed 60 must
        // neither reach a record nor wait as a pending edit that a later choice could write.
        QVERIFY(!w.state().variables.isOpen());
        QVERIFY(!w.state().variables.hasPending());
        QCOMPARE(storedVariable(population, "CAP_min").toDouble(), 47.0);

        // Choosing the population shows its record, not the typed value.
        w.closeTaskPanels();
        // The loop in choose() presses a key for entry 0 only from an unselected list. Loading the
        // record then has to replace the typed 60 with the stored 47.
        choose(w, 0);
        QCOMPARE(panel->findChild<QLineEdit*>("CAP_MIN")->text(), QStringLiteral("47"));
        QCOMPARE(storedVariable(population, "CAP_min").toDouble(), 47.0);
    }

    void showsTheStoredRecord() {
        WindowFixture f;
        const QString population = f.addPopulation();
        testsupport::setVariables(population, {{"Area_Nome", "Bacia do Itajaí"},
                                               {"Area_US", 0.25},
                                               {"B10", 0.00007854},
                                               {"CAP_12b", 200},
                                               {"Flag_3", false}});
        app::MainWindow& w = f.open();
        choose(w, 0);
        paneltest::pressMenuKeys(&w, QStringLiteral("VP"));
        ui::VariablesPanel* panel = variablesPanel(w);
        const fielddata::VariablesText v = panel->currentTexts();
        QCOMPARE(v.areaNome, QStringLiteral("Bacia do Itajaí"));
        QCOMPARE(v.areaUs, QStringLiteral("0,25"));
        QCOMPARE(v.b1[0], QStringLiteral("0,00007854"));
        QCOMPARE(v.bounds[23], QStringLiteral("200"));
        QVERIFY(!v.flags[2]);
        QVERIFY(v.flags[3]);
        // What the window reads is what the batch tool reads from the stored record.
        QVERIFY(sameTexts(v, fielddata::storedVariables(store::Population(population))));
    }

    void typedValueIsReadBeforeItIsStored() {
        WindowFixture f;
        const QString population = f.addPopulation();
        app::MainWindow& w = f.open();
        choose(w, 0);
        paneltest::pressMenuKeys(&w, QStringLiteral("VP"));
        ui::VariablesPanel* panel = variablesPanel(w);

        typeInto(panel->findChild<QLineEdit*>("CAP_MIN"), QStringLiteral("60"));
        typeInto(panel->findChild<QLineEdit*>("Text3_0"), QStringLiteral("14,9"));
        typeInto(panel->findChild<QLineEdit*>("B1_3"), QStringLiteral("0,5"));
        QTest::mouseClick(panel->findChild<QCheckBox*>("SSCheck1_11"), Qt::LeftButton);

        const fielddata::VariablesText v = panel->currentTexts();
        QCOMPARE(fielddata::readEntryLimits(v).capMin, 60.0f);
        QCOMPARE(fielddata::readDapClasses(v).lower[0], 14.9);  // the decimal comma counts
        QVERIFY(!fielddata::readDapClasses(v).enabled[11]);
        QCOMPARE(fielddata::readCoefficients(v).fc1, 0.5);
        // Not stored yet; "Gravar" stores them.
        QCOMPARE(storedVariable(population, "CAP_min").toDouble(), 47.0);
        QCOMPARE(storedVariable(population, "Flag_12").toBool(), true);
        QTest::mouseClick(panel->findChild<QPushButton*>("Grava_Variáveis"), Qt::LeftButton);
        QCOMPARE(storedVariable(population, "CAP_min").toDouble(), 60.0);
        QCOMPARE(storedVariable(population, "CAP_1a").toDouble(), 14.9);
        QCOMPARE(storedVariable(population, "FC1").toDouble(), 0.5);
        QCOMPARE(storedVariable(population, "Flag_12").toBool(), false);
        QCOMPARE(panel->currentTexts().capMin, QStringLiteral("60"));
        QCOMPARE(panel->currentTexts().bounds[0], QStringLiteral("14,9"));
    }

    void tabFollowsEachEquationFrame() {
        WindowFixture f;
        f.addPopulation();
        app::MainWindow& w = f.open();
        choose(w, 0);
        paneltest::pressMenuKeys(&w, QStringLiteral("VP"));
        ui::VariablesPanel* panel = variablesPanel(w);
        panel->findChild<QLineEdit*>("B1_0")->setFocus();
        QStringList order{w.focusWidget()->objectName()};
        // Seven Tabs lead through the remaining seven boxes. The focus widget is fetched again for
        // each key because the previous Tab has moved it; the step from B1_3 to B2_0 crosses from
        // one equation to the other.
        for (int i = 0; i < 7; ++i) {
            QTest::keyClick(w.focusWidget(), Qt::Key_Tab);
            order << w.focusWidget()->objectName();
        }
        QCOMPARE(order,
                 (QStringList{"B1_0", "B1_1", "B1_2", "B1_3", "B2_0", "B2_1", "B2_2", "B2_3"}));
    }

    void typedValueIsStoredWhenAnotherPopulationIsChosen() {
        WindowFixture f;
        const QString first = f.addPopulation();
        const QString second = f.addPopulation();
        testsupport::setVariables(second, {{"Area_Nome", "Segunda"}});
        app::MainWindow& w = f.open();
        choose(w, 0);
        paneltest::pressMenuKeys(&w, QStringLiteral("VP"));
        ui::VariablesPanel* panel = variablesPanel(w);
        typeInto(panel->findChild<QLineEdit*>("Text11"), QStringLiteral("Primeira"));
        paneltest::pressMenuKeys(&w, QStringLiteral("APS"));
        choose(w, 1);
        // The pending edit has to be written before the source points at the second file. In the
        // opposite order "Primeira" would be lost or would overwrite "Segunda".
        QCOMPARE(storedVariable(first, "Area_Nome").toString(), QStringLiteral("Primeira"));
        QCOMPARE(storedVariable(second, "Area_Nome").toString(), QStringLiteral("Segunda"));
        QCOMPARE(panel->currentTexts().areaNome, QStringLiteral("Segunda"));
    }

    void boxesColoursAlignmentAndPlaces() {
        WindowFixture f;
        f.addPopulation();
        app::MainWindow& w = f.open();
        ui::VariablesPanel* panel = variablesPanel(w);
        QVERIFY(panel);
        QList<QRect> places;
        for (const auto& [name, field] : boxes()) {
            auto* box = panel->findChild<QLineEdit*>(name);
            QVERIFY2(box, qPrintable(name));
            QCOMPARE(box->palette().color(QPalette::Base), QColor(255, 192, 255));
            QCOMPARE(box->property("boundField").toString(), field);
            // The mask removes the vertical part of the alignment, which would otherwise make the
            // comparison fail.
            const Qt::Alignment horizontal = box->alignment() & Qt::AlignHorizontal_Mask;
            QCOMPARE(horizontal, name == "Text11" ? Qt::AlignLeft : Qt::AlignRight);
            // The position is mapped to the panel because boxes in different frames have
            // coordinates relative to their own parents, and those cannot be compared with one
            // another.
            const QRect place(box->mapTo(panel, QPoint(0, 0)), box->size());
            QVERIFY2(panel->rect().contains(place), qPrintable(name));
            for (const QRect& other : places) QVERIFY2(!other.intersects(place), qPrintable(name));
            places << place;
        }
        for (int k = 1; k <= 12; ++k) {
            // Object names count from 0, captions and fields from 1: SSCheck1_0 shows " 1 " and is
            // bound to flagField(1).
            auto* check = panel->findChild<QCheckBox*>(QStringLiteral("SSCheck1_%1").arg(k - 1));
            QVERIFY(check);
            QCOMPARE(check->text(), QStringLiteral(" %1 ").arg(k));
            QCOMPARE(check->property("boundField").toString(), fielddata::flagField(k));
        }
        QStringList captions;
        // findChildren() searches all levels, so frames nested in other frames are included. The
        // empty caption in the list below requires at least one frame without a title.
        for (QGroupBox* frame : panel->findChildren<QGroupBox*>()) captions << frame->title();
        for (const char* caption :
             {" População ", " Limites ", "CAP (cm) ", " Altura (m) ",
              " Coeficientes da Equação de Volume ", " DAP < 45 cm ", " DAP >= 45 cm ",
              "U. Primária", " U. Secundária ", " Classes de DAP ", ""})
            QVERIFY2(captions.contains(QString::fromUtf8(caption)), caption);
        QVERIFY(panel->findChild<QListWidget*>("List2"));
        QVERIFY(panel->findChild<QProgressBar*>("Panel_Recalc"));
        QVERIFY(panel->findChild<QProgressBar*>("Panel_Amostras"));
        QCOMPARE(panel->findChild<QPushButton*>("Recalc")->text(), QStringLiteral("Recalcular"));
        QCOMPARE(panel->findChild<QPushButton*>("Grava_Variáveis")->text(),
                 QStringLiteral("Gravar"));
    }
};

QTEST_MAIN(VariablesPanelTest)
#include "variables_panel_test.moc"

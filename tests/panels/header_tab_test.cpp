// The header tab of Fichario driven through the real window: numbering of new units, deletion
// with its question, the option groups, the navigation bar and the padding of the number.

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "app/main_window.h"
#include "panels/window_fixture.h"
#include "store/population_db.h"
#include "ui/header_tab_panel.h"

using paneltest::WindowFixture;

namespace {

// A window on one population with these headers (Número, Zona), chosen and on the header tab.
struct HeaderWindow {
    WindowFixture f;
    QString population;
    app::MainWindow* w = nullptr;

    explicit HeaderWindow(const QList<QPair<QString, QVariant>>& headers = {}) {
        population = f.addPopulation();
        for (const auto& [number, zona] : headers)
            testsupport::addHeader(population, number, {{QStringLiteral("Zona"), zona}});
        w = &f.open();
        QComboBox* list = w->populationList();
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        paneltest::pressMenuKeys(w, QStringLiteral("C"));
    }

    QWidget* tab() const { return w->recordTabs()->widget(0); }
    template <class T = QWidget>
    T* control(const QString& name) const {
        T* c = tab()->findChild<T*>(name);
        if (!c) qWarning("no control %s", qPrintable(name));
        return c;
    }
    QLineEdit* number() const { return control<QLineEdit>(QStringLiteral("Número")); }
    void click(const QString& name) const {
        QTest::mouseClick(control<QAbstractButton>(name), Qt::LeftButton);
    }
    // A button of the navigation bar of Data1: "first", "previous", "next", "last".
    void nav(const char* button) const {
        QWidget* bar = control(QStringLiteral("Data1"));
        QTest::mouseClick(bar->findChild<QToolButton*>(QString::fromUtf8(button)), Qt::LeftButton);
    }
    // Número and Zona of every stored header, in table order.
    QStringList stored() const {
        store::Database db(store::fileIn(population, QStringLiteral("arboreal.mdb")));
        store::RecordSet r(db, QStringLiteral("Cab_Amostra"));
        QStringList rows;
        for (; !r.eof(); r.moveNext())
            rows << r.value(QStringLiteral("Número")).toString() + QStringLiteral("/") +
                        r.value(QStringLiteral("Zona")).toString();
        return rows;
    }
    QStringList storedNumbers() const {
        QStringList numbers;
        for (const QString& row : stored()) numbers << row.section(u'/', 0, 0);
        return numbers;
    }
};

QList<QPair<QString, QVariant>> numbered(const QStringList& numbers) {
    QList<QPair<QString, QVariant>> headers;
    for (const QString& n : numbers) headers.append({n, QVariant()});
    return headers;
}

}  // namespace

class HeaderTabTest : public QObject {
    Q_OBJECT

private slots:
    void opensOnTheFirstHeader() {
        HeaderWindow h(numbered({"0007", "0008"}));
        QVERIFY(h.w->panel("Fichario")->isVisible());
        QCOMPARE(h.w->recordTabs()->currentIndex(), 0);
        QVERIFY(qobject_cast<ui::HeaderTabPanel*>(h.tab()));
        QCOMPARE(h.number()->text(), QStringLiteral("0007"));
        QCOMPARE(h.w->state().sampleNumber, QStringLiteral("0007"));
        QCOMPARE(h.w->state().headers.tableName(), QStringLiteral("Cab_Amostra"));
    }

    void emptyTableOpensOnAnEmptyHeader() {
        HeaderWindow h;
        QVERIFY(h.w->panel("Fichario")->isVisible());
        QCOMPARE(h.number()->text(), QString());
        QVERIFY(h.w->state().sampleNumber.isEmpty());
        // The bar and the delete button have nothing to act on; nothing is asked or stored.
        for (const char* button : {"first", "previous", "next", "last"}) h.nav(button);
        for (const char* name : {"SSCommand1", "Zona_2"}) h.click(name);
        QVERIFY(h.f.prompter.questions.empty());
        QVERIFY(h.f.prompter.messages.empty());
        QVERIFY(h.stored().isEmpty());
    }

    void newUnit_data() {
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty table") << QStringList{} << "0001";
        QTest::newRow("after 0043") << QStringList{"0001", "0043"} << "0044";
        QTest::newRow("after 9999") << QStringList{"9999"} << "10000";
        QTest::newRow("beyond 16 bits") << QStringList{"32767"} << "32768";
        QTest::newRow("last in table order") << QStringList{"0050", "0012"} << "0013";
        QTest::newRow("not a number") << QStringList{"0043", "abc"} << "0001";
    }

    void newUnit() {
        QFETCH(QStringList, headers);
        QFETCH(QString, expected);
        HeaderWindow h(numbered(headers));
        h.click(QStringLiteral("SSCommand2"));
        QCOMPARE(h.number()->text(), expected);
        QCOMPARE(h.w->state().sampleNumber, expected);
        QCOMPARE(h.storedNumbers(), headers + QStringList{expected});
        // Numbered on again from the new one.
        h.click(QStringLiteral("SSCommand2"));
        QCOMPARE(h.storedNumbers().size(), headers.size() + 2);
        QVERIFY(h.f.prompter.messages.empty());
    }

    void deleteUnit_data() {
        QTest::addColumn<int>("position");  // header shown, 0-based
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QString>("shownAfter");
        const QStringList all{"0001", "0002", "0003"};
        QTest::newRow("middle, No") << 1 << false << all << "0002";
        QTest::newRow("last, No") << 2 << false << all << "0003";
        QTest::newRow("middle, Yes: the one after")
            << 1 << true << QStringList{"0001", "0003"} << "0003";
        QTest::newRow("first, Yes: the one after")
            << 0 << true << QStringList{"0002", "0003"} << "0002";
        QTest::newRow("last, Yes: the one before")
            << 2 << true << QStringList{"0001", "0002"} << "0002";
    }

    void deleteUnit() {
        QFETCH(int, position);
        QFETCH(bool, yes);
        QFETCH(QStringList, left);
        QFETCH(QString, shownAfter);
        HeaderWindow h(numbered({"0001", "0002", "0003"}));
        for (int i = 0; i < position; ++i) h.nav("next");
        h.f.prompter.answers.push_back(yes);
        h.click(QStringLiteral("SSCommand1"));
        QCOMPARE(h.f.prompter.questions.size(), size_t(1));
        QCOMPARE(h.f.prompter.questions[0].title, QStringLiteral("ATENÇÃO"));
        // The question names the unit, and Enter answers No.
        const QStringList numbers{"0001", "0002", "0003"};
        QCOMPARE(h.f.prompter.questions[0].text,
                 "Confirma deleção de registro?\n\nUnidade amostral " + numbers[position]);
        QCOMPARE(h.f.prompter.questions[0].byDefault, host::Prompter::Answer::No);
        QCOMPARE(h.storedNumbers(), left);
        QCOMPARE(h.number()->text(), shownAfter);
        QCOMPARE(h.w->state().sampleNumber, shownAfter);
    }

    void deletingTheOnlyHeaderLeavesAnEmptyTab() {
        HeaderWindow h(numbered({"0001"}));
        h.f.prompter.answers.push_back(true);
        h.click(QStringLiteral("SSCommand1"));
        QVERIFY(h.stored().isEmpty());
        QCOMPARE(h.number()->text(), QString());
        h.click(QStringLiteral("SSCommand2"));
        QCOMPARE(h.storedNumbers(), QStringList{"0001"});
    }

    void navigationBarStaysOnRealHeaders() {
        HeaderWindow h(numbered({"0001", "0002", "0003"}));
        QCOMPARE(h.control(QStringLiteral("Data1"))->findChild<QLabel*>("caption")->text(),
                 QStringLiteral("Unidades"));  // the headers, not the table's name
        h.nav("previous");  // before the first: back on it
        QCOMPARE(h.number()->text(), QStringLiteral("0001"));
        h.nav("last");
        QCOMPARE(h.number()->text(), QStringLiteral("0003"));
        h.nav("next");  // past the last: back on it
        QCOMPARE(h.number()->text(), QStringLiteral("0003"));
        QCOMPARE(h.w->state().sampleNumber, QStringLiteral("0003"));
        h.nav("previous");
        QCOMPARE(h.number()->text(), QStringLiteral("0002"));
        h.nav("first");
        QCOMPARE(h.number()->text(), QStringLiteral("0001"));
    }

    void navigationByKeyboard() {
        HeaderWindow h(numbered({"0001", "0002", "0003"}));
        QLineEdit* local = h.control<QLineEdit>(QStringLiteral("Local"));
        local->setFocus();
        const auto press = [&](Qt::Key key, Qt::KeyboardModifiers more = {}) {
            QTest::keyClick(QApplication::focusWidget(), key, Qt::ControlModifier | more);
            return h.number()->text();
        };
        // From any box of the tab, with the keys the buttons' tips name.
        QCOMPARE(press(Qt::Key_PageDown), QStringLiteral("0002"));
        QCOMPARE(press(Qt::Key_PageDown, Qt::ShiftModifier), QStringLiteral("0003"));
        QCOMPARE(press(Qt::Key_PageUp), QStringLiteral("0002"));
        QCOMPARE(press(Qt::Key_PageUp, Qt::ShiftModifier), QStringLiteral("0001"));
        auto* next = h.control(QStringLiteral("Data1"))->findChild<QToolButton*>("next");
        QVERIFY(next->toolTip().contains(QStringLiteral("Ctrl+PgDown")));
        // The buttons are reached with Tab and pressed with the space bar.
        QVERIFY(next->focusPolicy() & Qt::TabFocus);
        next->setFocus(Qt::TabFocusReason);
        QTest::keyClick(next, Qt::Key_Space);
        QCOMPARE(h.number()->text(), QStringLiteral("0002"));
    }

    void tabLeavesTheHistoryBox() {
        HeaderWindow h(numbered({"0001"}));
        auto* history = h.control<QPlainTextEdit>(QStringLiteral("Histórico"));
        history->setFocus();
        QTest::keyClicks(history, "Corte seletivo");
        QTest::keyClick(history, Qt::Key_Tab);
        QVERIFY(!history->hasFocus());
        QCOMPARE(history->toPlainText(), QStringLiteral("Corte seletivo"));
    }

    void emptyZoneKeepsThePreviousSelection() {
        HeaderWindow h({{"0001", 3}, {"0002", QVariant()}, {"0003", 9}, {"0004", 5}});
        QVERIFY(h.control<QRadioButton>("Zona_3")->isChecked());
        h.nav("next");  // Zona empty
        QVERIFY(h.control<QRadioButton>("Zona_3")->isChecked());
        h.nav("next");  // Zona 9: none of the group's values
        QVERIFY(h.control<QRadioButton>("Zona_3")->isChecked());
        h.nav("next");
        QVERIFY(h.control<QRadioButton>("Zona_5")->isChecked());
        QVERIFY(!h.control<QRadioButton>("Zona_3")->isChecked());
        // Showing the headers stored nothing.
        QCOMPARE(h.stored(), (QStringList{"0001/3", "0002/", "0003/9", "0004/5"}));
    }

    void optionClickStoresAtOnce_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("value");
        QTest::newRow("Zona VI") << "Zona_6"
                                 << "Zona" << 6;
        QTest::newRow("Zona I") << "Zona_1"
                                << "Zona" << 1;
        QTest::newRow("Acidentada") << "Topografia_3"
                                    << "Topografia" << 3;
        QTest::newRow("Plana") << "Topografia_1"
                               << "Topografia" << 1;
        QTest::newRow("Rochoso Não") << "Rocha_2"
                                     << "Rocha" << 2;
        QTest::newRow("Rochoso Sim") << "Rocha_1"
                                     << "Rocha" << 1;
    }

    void optionClickStoresAtOnce() {
        QFETCH(QString, button);
        QFETCH(QString, field);
        QFETCH(int, value);
        HeaderWindow h(numbered({"0001", "0002"}));
        h.nav("next");
        h.click(button);
        // Stored without leaving the header, in the header shown only.
        store::Database db(store::fileIn(h.population, QStringLiteral("arboreal.mdb")));
        store::RecordSet r(db, QStringLiteral("Cab_Amostra"));
        QVERIFY(r.value(field).isNull());
        r.moveNext();
        QCOMPARE(r.value(field).toInt(), value);
    }

    void typedNumberIsPaddedOnReturningToTheTab() {
        HeaderWindow h(numbered({"0001", "0002"}));
        QLineEdit* box = h.number();
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, QStringLiteral("43"));
        QCOMPARE(h.number()->text(), QStringLiteral("43"));
        QTabWidget* fichario = h.w->recordTabs();
        QTest::keyClick(fichario, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(fichario->currentIndex(), fichario->count() - 1);  // round to the last tab
        QCOMPARE(box->text(), QStringLiteral("43"));  // not padded while away
        QTest::keyClick(fichario, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(fichario->currentIndex(), 0);
        QCOMPARE(box->text(), QStringLiteral("0043"));
        // An edit of the header: stored when the header is left.
        QCOMPARE(h.storedNumbers(), (QStringList{"0001", "0002"}));
        h.nav("next");
        QCOMPARE(h.storedNumbers(), (QStringList{"0043", "0002"}));
        h.nav("first");
        QCOMPARE(h.w->state().sampleNumber, QStringLiteral("0043"));
    }

    void cadastrosPadsTheNumberShown() {
        HeaderWindow h(numbered({"43", "0002"}));
        QCOMPARE(h.number()->text(), QStringLiteral("0043"));
        h.nav("next");
        QCOMPARE(h.storedNumbers(), (QStringList{"0043", "0002"}));
    }

    void cadastrosWithoutAPopulation() {
        WindowFixture f;
        f.addPopulation();
        app::MainWindow& w = f.open();
        paneltest::pressMenuKeys(&w, QStringLiteral("C"));
        QCOMPARE(f.prompter.lastMessage(), QStringLiteral("Selecione uma População!!!"));
        QVERIFY(!w.panel("Fichario")->isVisible());
        QVERIFY(!w.state().headers.isOpen());
    }

    void boxesAreLightYellowAndInsideTheTab() {
        HeaderWindow h(numbered({"0001"}));
        const QStringList fields{"Número",      "Lat_g",     "Lat_m",     "Lat_s",  "Lat_o",
                                 "Long_g",      "Long_m",    "Long_s",    "Long_o", "Rumo",
                                 "Extrato",     "Município", "Bacia",     "Local",  "Fisionomia",
                                 "Responsável", "Mateiro",   "Histórico", "Data",   "Manhã_Ini",
                                 "Manhã_Fim",   "Tarde_Ini", "Tarde_Fim"};
        QList<QRect> places;
        for (const QString& field : fields) {
            QWidget* box = h.control(field);
            QVERIFY2(box, qPrintable(field));
            QCOMPARE(box->palette().color(QPalette::Base), QColor(255, 255, 192));
            QCOMPARE(box->property("boundField").toString(), field);
            const QRect place(box->mapTo(h.tab(), QPoint(0, 0)), box->size());
            QVERIFY2(h.tab()->rect().contains(place), qPrintable(field));
            for (const QRect& other : places) QVERIFY2(!other.intersects(place), qPrintable(field));
            places << place;
        }
        QCOMPARE(h.control(QStringLiteral("SSCommand2"))->toolTip(),
                 QStringLiteral("Nova Unidade Amostral"));
        QCOMPARE(h.control(QStringLiteral("SSCommand1"))->toolTip(),
                 QStringLiteral("Apaga Unidade Amostral"));
    }
};

QTEST_MAIN(HeaderTabTest)
#include "header_tab_test.moc"

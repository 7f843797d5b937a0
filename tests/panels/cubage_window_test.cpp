// The cubage and the commercial selection in the real window: "Variáveis" › "Equação de volume
// (cubagem)…" opening its dialog; a sheet imported there showing the trees, the fit, the
// residuals and the variables the fit gives, with var.mdb untouched until "Gravar na
// população", which writes them (the previous ones kept) and shows them in the panel's boxes;
// the commercial boxes of the variables panel stored as the population's options.

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "app/cubage_menu.h"
#include "app/main_window.h"
#include "fielddata/number_parse.h"
#include "panels/window_fixture.h"
#include "store/population_db.h"
#include "store/population_options.h"
#include "ui/cubage_dialog.h"
#include "ui/residual_plot.h"
#include "ui/variables_panel.h"

using paneltest::WindowFixture;

namespace {

void choose(app::MainWindow& w, int entry) {
    QComboBox* list = w.populationList();
    list->setFocus();
    for (int i = list->currentIndex(); i < entry; ++i) QTest::keyClick(list, Qt::Key_Down);
}

void typeInto(QLineEdit* box, const QString& text) {
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
}

double stored(const QString& population, const QString& field) {
    store::Database db(store::fileIn(population, QStringLiteral("var.mdb")));
    store::RecordSet r(db, QStringLiteral("0"));
    return r.value(field).toDouble();
}

// Six cubed trees of three sections each (0,3 m, half the height and the commercial height),
// as a spreadsheet saves them with ";" and the decimal comma.
QString writeSheet(const QString& path) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("Árvore;DAP;Altura;h_secao;d_secao\r\n");
    const double daps[] = {22, 27, 31, 36, 40, 44}, heights[] = {9, 11, 10, 14, 12, 15};
    for (int i = 0; i < 6; ++i) {
        const double d = daps[i], h = heights[i], mid = (0.3 + h) / 2;
        const QString id = QStringLiteral("T%1").arg(i + 1);
        const auto n = [](double v) { return QString::number(v).replace(u'.', u','); };
        f.write(QStringLiteral("%1;%2;%3;0,3;%4\r\n").arg(id, n(d), n(h), n(d * 1.05)).toUtf8());
        f.write(
            QStringLiteral("%1;;;%2;%3\r\n").arg(id, n(mid), n(d * (0.78 + 0.01 * i))).toUtf8());
        f.write(QStringLiteral("%1;;;%2;%3\r\n").arg(id, n(h), n(d * 0.55)).toUtf8());
    }
    return path;
}

}  // namespace

class CubageWindowTest : public QObject {
    Q_OBJECT

private slots:
    void menuItemOpensTheDialog() {
        WindowFixture f;
        f.addPopulation();
        app::MainWindow& w = f.open();
        choose(w, 0);
        QString shown;
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (dialog) {
                shown = dialog->objectName();
                dialog->close();
            }
        });
        paneltest::pressMenuKeys(&w, QStringLiteral("VC"));
        QCOMPARE(shown, QStringLiteral("Dlg_Cubagem"));
        QVERIFY(w.action(QStringLiteral("Rel_Estoque")));
    }

    void importFitAndWriteToThePopulation() {
        WindowFixture f;
        const QString population = f.addPopulation();
        const QString sheet = writeSheet(f.folder.file(QStringLiteral("cubagem.csv")));
        app::MainWindow& w = f.open();
        choose(w, 0);
        const double b10Before = stored(population, QStringLiteral("B10"));
        f.prompter.answers.push_back(true);  // "Gravar estes coeficientes …?"
        bool checked = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<ui::CubageDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            QTest::mouseClick(dialog->findChild<QPushButton*>("Cmd_Importar_Cubagem"),
                              Qt::LeftButton);
            auto* trees = dialog->findChild<QTableWidget*>("Grd_Arvores_Cubadas");
            auto* fits = dialog->findChild<QTableWidget*>("Grd_Ajustes_Volume");
            auto* write = dialog->findChild<QPushButton*>("Cmd_Gravar_Coeficientes");
            // Six trees below 45 cm: one fit for all, shown before anything is written.
            checked = trees->rowCount() == 6 && trees->item(0, 0)->text() == "T1" &&
                      trees->item(0, 5)->text() != "-" && fits->rowCount() == 1 &&
                      fits->item(0, 0)->text() == "todas" && fits->item(0, 1)->text() == "6" &&
                      dialog->findChild<ui::ResidualPlot*>()->points().size() == 6 &&
                      dialog->findChild<QPlainTextEdit*>("Txt_Coeficientes")
                          ->toPlainText()
                          .contains("B10 = 0,") &&
                      write->isEnabled() && stored(population, QStringLiteral("B10")) == b10Before;
            QTest::mouseClick(write, Qt::LeftButton);
            dialog->close();
        });
        app::openCubageDialog(w, [&] { return sheet; });
        QVERIFY(checked);
        QCOMPARE(f.prompter.questions.size(), size_t(1));

        const double b0 = [&] {
            store::Database db(store::fileIn(population, QStringLiteral("cubagem.mdb")));
            store::RecordSet r(db, QStringLiteral("Ajustes"));
            return r.value(QStringLiteral("b0")).toDouble();
        }();
        QCOMPARE(stored(population, QStringLiteral("B10")), std::exp(b0));
        QCOMPARE(stored(population, QStringLiteral("B20")), std::exp(b0));
        {
            store::Database db(store::fileIn(population, QStringLiteral("var.mdb")));
            store::RecordSet h(db, QStringLiteral("Historico_Volume"));
            QCOMPARE(h.recordCount(), 1);
            QCOMPARE(h.value(QStringLiteral("B10")).toDouble(), b10Before);
        }
        // The panel's box shows the new coefficient.
        paneltest::pressMenuKeys(&w, QStringLiteral("VP"));
        auto* box = w.panel(QStringLiteral("Variáveis"))->findChild<QLineEdit*>("B1_0");
        QCOMPARE(box->text(), fielddata::boxText(std::exp(b0)));

        // "Restaurar anteriores" puts the replaced ones back, and the box shows them.
        f.prompter.answers.push_back(true);
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog) return;
            QTest::mouseClick(dialog->findChild<QPushButton*>("Cmd_Restaurar_Coeficientes"),
                              Qt::LeftButton);
            dialog->close();
        });
        app::openCubageDialog(w, [] { return QString(); });
        QCOMPARE(stored(population, QStringLiteral("B10")), b10Before);
        QCOMPARE(box->text(), fielddata::boxText(b10Before));
    }

    void commercialBoxesAreThePopulationsOptions() {
        WindowFixture f;
        const QString population = f.addPopulation();
        app::MainWindow& w = f.open();
        choose(w, 0);
        paneltest::pressMenuKeys(&w, QStringLiteral("VP"));
        QWidget* panel = w.panel(QStringLiteral("Variáveis"));
        auto* diameter = panel->findChild<QLineEdit*>("Txt_Diametro_Corte");
        auto* qualities = panel->findChild<QLineEdit*>("Txt_Qualidades_Comerciais");
        QCOMPARE(diameter->text(), QStringLiteral("50"));
        QCOMPARE(qualities->text(), QStringLiteral("1,2"));
        QVERIFY(!store::populationOption(store::Population(population),
                                         QStringLiteral("diametro_corte")));

        typeInto(diameter, QStringLiteral("45,5"));
        QTest::keyClick(diameter, Qt::Key_Return);
        QCOMPARE(store::populationNumberOption(store::Population(population),
                                               QStringLiteral("diametro_corte"), 0),
                 45.5);
        typeInto(qualities, QStringLiteral("1, 3"));
        QTest::keyClick(qualities, Qt::Key_Return);
        QCOMPARE(store::populationOption(store::Population(population),
                                         QStringLiteral("qualidades_comerciais"), {}),
                 QStringLiteral("1,3"));

        // A quality outside 1–4 is told and not stored; the box shows the stored value again.
        typeInto(qualities, QStringLiteral("1,7"));
        QTest::keyClick(qualities, Qt::Key_Return);
        QVERIFY(!f.prompter.messages.empty());
        QVERIFY(f.prompter.messages.back().text.contains(QStringLiteral("qualidades")));
        QCOMPARE(qualities->text(), QStringLiteral("1,3"));
        QCOMPARE(store::populationOption(store::Population(population),
                                         QStringLiteral("qualidades_comerciais"), {}),
                 QStringLiteral("1,3"));
    }
};

QTEST_MAIN(CubageWindowTest)
#include "cubage_window_test.moc"

// The window as a new user meets it: panels that overlap are read one at a time, a window
// smaller than a panel scrolls to it, and Qt's own texts and the questions speak Portuguese.

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "app/message_box_prompter.h"
#include "app/qt_translations.h"
#include "panels/fichario_window.h"
#include "panels/window_fixture.h"

using paneltest::WindowFixture;

namespace {

// Runs `look` on the message box the prompter opens, then closes it with `button`.
void onNextBox(const std::function<void(QMessageBox*)>& look, QMessageBox::StandardButton button) {
    // Must be called before the prompter, whose modal box blocks the caller. The timer fires in
    // the event loop of that box, when it is already the active modal widget. Both arguments are
    // captured by copy because this function has returned by then. It serves one box, so each
    // question needs a new call.
    QTimer::singleShot(0, [look, button] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            qWarning("no message box");
            return;
        }
        look(box);
        // The click ends the modal loop and lets the prompter return. The button has to be one the
        // box offers, since button() gives null for any other.
        box->button(button)->click();
    });
}

}  // namespace

class WindowUsabilityTest : public QObject {
    Q_OBJECT

private slots:
    void everyPanelPaintsItsBackground() {
        WindowFixture f;
        f.addPopulation();
        app::MainWindow& w = f.open();
        // A child widget without autoFillBackground lets what lies behind it show through, which
        // would mix the contents of overlapping panels. The names go through fromUtf8() because
        // "Variáveis" is not plain ASCII.
        for (const char* name :
             {"frm_Pop", "Variáveis", "Fichario", "Frame1", "Pn_Graf_Vol", "Stat_Bacia"})
            QVERIFY2(w.panel(QString::fromUtf8(name))->autoFillBackground(), name);
    }

    void smallWindowScrollsToThePanel() {
        WindowFixture f;
        f.addPopulation();
        app::MainWindow& w = f.open();
        // A maximized window would not keep the size asked for, so the state is reset before the
        // resize.
        w.setWindowState(Qt::WindowNoState);
        w.resize(600, 400);
        w.showPanel(QStringLiteral("Variáveis"));
        // The new layout and scroll bar ranges are worked out while events are processed; the
        // checks below depend on them.
        QCoreApplication::processEvents();
        auto* area = qobject_cast<QScrollArea*>(w.centralWidget());
        QVERIFY(area);
        QWidget* panel = w.panel(QStringLiteral("Variáveis"));
        // Every corner of the panel can be scrolled into view.
        const QRect content(QPoint(0, 0), area->widget()->size());
        QVERIFY(content.contains(panel->geometry()));
        QVERIFY(area->horizontalScrollBar()->maximum() > 0);
        QVERIFY(area->verticalScrollBar()->maximum() > 0);
        // With margins of 0 this scrolls just far enough to show the bottom right corner. Both
        // bars leaving 0 proves that the panel reaches beyond the view in both directions.
        area->ensureVisible(panel->geometry().right(), panel->geometry().bottom(), 0, 0);
        QVERIFY(area->horizontalScrollBar()->value() > 0);
        QVERIFY(area->verticalScrollBar()->value() > 0);
    }

    void captionsAndDatesAreNotCut() {
        paneltest::FicharioWindow t(
            [](const QString& population) { testsupport::addHeader(population, "0001"); });
        // Collects the cut captions of all three tabs instead of stopping at the first, so a
        // failed comparison prints them together, separated by "/".
        QStringList cut;
        for (int tab = 0; tab < 3; ++tab) {
            t.turnTo(tab);
            QWidget* page = t.tab(tab);
            for (QAbstractButton* b : page->findChildren<QAbstractButton*>()) {
                if (b->text().isEmpty() || qobject_cast<QToolButton*>(b)) continue;
                // The caption's letters and the least room a button or an option gives them.
                const bool option = qobject_cast<QRadioButton*>(b);
                // A radio button needs room for its round indicator and the gap before the text;
                // the other buttons need a margin on both sides.
                const int around =
                    option ? b->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) +
                                 b->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing)
                           : 2 * b->style()->pixelMetric(QStyle::PM_ButtonMargin);
                // The "&" marks the access key and is not drawn, so "&Sim" is measured as "Sim".
                const QString text = QString(b->text()).remove(u'&');
                if (b->fontMetrics().horizontalAdvance(text) + around > b->width()) cut << text;
            }
            for (QLabel* l : page->findChildren<QLabel*>())
                if (!l->text().isEmpty() && l->sizeHint().width() > l->width()) cut << l->text();
        }
        QCOMPARE(cut.join(u'/'), QString());
        t.turnTo(0);
        auto* date = t.control<QLineEdit>(0, QStringLiteral("Data"));
        paneltest::FicharioWindow::type(date, "12/05/2024");
        QStyleOptionFrame option;
        option.initFrom(date);
        // The style gives the area left for text inside the frame. The box's full width would
        // count pixels the date cannot use.
        const QRect inside =
            date->style()->subElementRect(QStyle::SE_LineEditContents, &option, date);
        QVERIFY(date->fontMetrics().horizontalAdvance(date->text()) < inside.width());
    }

    void qtTextsInPortuguese() {
        QVERIFY(app::loadQtTranslations(*QCoreApplication::instance()));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"),
                 QStringLiteral("Cancelar"));
        QCOMPARE(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("Imprimir"));
        // The file dialogs' type column, which Qt's catalogue lacks, and dates as dd/mm/aaaa
        // whatever the session's locale (the tests run under LANG=C).
        QCOMPARE(QCoreApplication::translate("QAbstractFileIconProvider", "Folder"),
                 QStringLiteral("Pasta"));
        QCOMPARE(QLocale().toString(QDate(2027, 1, 4), QLocale::ShortFormat),
                 QStringLiteral("04/01/2027"));
    }

    void questionsAnsweredSimOrNao() {
        app::MessageBoxPrompter prompter;
        QStringList buttons;
        onNextBox(
            [&](QMessageBox* box) {
                for (QAbstractButton* b : box->buttons()) buttons << b->text();
            },
            QMessageBox::No);
        QVERIFY(!prompter.confirm(QStringLiteral("ATENÇÃO"),
                                  QStringLiteral("Confirma deleção de registro?")));
        // The order of the buttons depends on the platform's style, so they are sorted before
        // comparing.
        buttons.sort();
        QCOMPARE(buttons, (QStringList{"&Não", "&Sim"}));
        onNextBox([](QMessageBox*) {}, QMessageBox::Yes);
        QVERIFY(prompter.confirm(QStringLiteral("ATENÇÃO"), QStringLiteral("?")));
    }

    void messageBoxAsWideAsItsTitle() {
        app::MessageBoxPrompter prompter;
        const QString title = QStringLiteral(
            "Inventário Florestal - Conglomerados - /home/"
            "engenheiro/inventarios/Pop_01");
        int width = 0;
        int titleWidth = 0;
        onNextBox(
            [&](QMessageBox* box) {
                // The sizes are read while the box is open and kept in locals for the check after
                // message() returns. The title is measured in the box's own font.
                width = box->width();
                titleWidth = box->fontMetrics().horizontalAdvance(title);
            },
            QMessageBox::Ok);
        prompter.message(title, QStringLiteral("Selecione uma População!!!"),
                         host::Prompter::Icon::None);
        // The title is much longer than the message, so the text alone would not make the box wide
        // enough.
        QVERIFY2(width > titleWidth, qPrintable(QString("%1 <= %2").arg(width).arg(titleWidth)));
    }
};

// QTEST_MAIN creates the QApplication that the windows, the modal boxes and the translation test
// need.
QTEST_MAIN(WindowUsabilityTest)
#include "window_usability_test.moc"

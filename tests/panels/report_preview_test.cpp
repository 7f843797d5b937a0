// The window's print preview of a long report: laid out with progress, opened as large as the
// window it comes from, its pages painted as they come into view.

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include "reports/report_engine.h"
#include "store/population_db.h"
#include "support/population_fixture.h"
#include "ui/report_preview_panel.h"

// mem00a.rpt of a population whose calc.mdb holds `records` species of one unit.
reports::RenderedReport longReport(const QString& folder, int records = 500) {
    const QString pop = testsupport::createPopulation(folder);
    {
        store::Database db(store::fileIn(pop, "calc.mdb"));
        store::Transaction t(db);
        store::RecordSet r(db, "0");
        for (int i = 1; i <= records; ++i) {
            r.addNew();
            r.setValue("sp_amo_fisio", QStringLiteral("S01_%1_1").arg(i, 5, 10, QChar('0')));
            r.setValue("gc2q1", 0.01 * i);
            r.update();
        }
        t.commit();
    }
    reports::ReportRequest request;
    request.population = store::Population(pop);
    request.templateName = "mem00a.rpt";
    return reports::renderReport(request);
}

class ReportPreviewTest : public QObject {
    Q_OBJECT

private slots:
    void aLongReportOpensLargeWithItsPagesPainted() {
        testsupport::TempFolder dir;
        const reports::RenderedReport report = longReport(dir.path());
        QWidget window;
        window.resize(1200, 900);
        window.show();
        QString pageText;
        QSize size;
        int inkOnFirstPage = 0, inkFurther = 0;
        // The preview comes after the progress of the layout: look for it until it is there.
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            auto* scroll = dialog ? dialog->findChild<QScrollArea*>() : nullptr;
            if (!scroll || !dialog->isVisible()) return;
            poll.stop();
            QTest::qWait(50);
            size = dialog->size();
            const auto ink = [&] {
                const QImage shot = scroll->viewport()->grab().toImage();
                int dark = 0;
                for (int y = 0; y < shot.height(); y += 3)
                    for (int x = 0; x < shot.width(); x += 3)
                        if (qGray(shot.pixel(x, y)) < 80) ++dark;
                return dark;
            };
            inkOnFirstPage = ink();
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 2);
            inkFurther = ink();
            for (QLabel* label : dialog->findChildren<QLabel*>())
                if (label->text().contains("Página")) pageText = label->text().trimmed();
            dialog->reject();
        });
        poll.start();
        ui::PreviewSink(&window).print(report);
        QCOMPARE(size, window.size());
        QVERIFY2(inkOnFirstPage > 200, qPrintable(QString::number(inkOnFirstPage)));
        QVERIFY2(inkFurther > 200, qPrintable(QString::number(inkFurther)));
        QVERIFY2(pageText.startsWith("Página ") && pageText.contains(" de 1"),
                 qPrintable(pageText));
    }

    // The layout runs on the report's own thread under a dialog with "Cancelar": the window
    // goes on answering (a timer of its thread presses the button), and a cancelled layout
    // opens no preview, also when it ended before the press was seen.
    void cancelDuringTheLayoutOpensNoPreview() {
        testsupport::TempFolder dir;
        const reports::RenderedReport report = longReport(dir.path(), 3000);
        QWidget window;
        window.resize(1000, 800);
        window.show();
        bool pressed = false, previewed = false;
        QString title;
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* shown = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                shown && shown->findChild<QScrollArea*>()) {
                previewed = true;
                shown->reject();
                return;
            }
            auto* progress = window.findChild<QProgressDialog*>("Progresso");
            auto* cancel = progress ? progress->findChild<QPushButton*>() : nullptr;
            if (pressed || !cancel || !progress->isVisible()) return;
            title = progress->windowTitle();
            QTest::mouseClick(cancel, Qt::LeftButton);
            pressed = true;
        });
        poll.start();
        ui::PreviewSink(&window).print(report);
        QVERIFY(pressed);
        QVERIFY(!previewed);
        QCOMPARE(title, reports::reportHeading(report));
        // The next report of the window opens as usual.
        pressed = true;
        ui::PreviewSink(&window).print(report);
        QVERIFY(previewed);
    }

    // "Salvar PDF" of the preview: the file dialog's name taken, the file written on a
    // worker thread under the dialog of its pages, the status bar saying where it went.
    void salvarPdfWritesTheFile() {
        testsupport::TempFolder dir;
        const reports::RenderedReport report = longReport(dir.path());
        // The name the dialog suggests: the template's, in the population folder.
        const QString pdf = reports::pdfPathFor(report.population.folder(), report.name);
        QWidget window;
        window.resize(1000, 800);
        window.show();
        QString status;
        bool typed = false;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* preview = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!preview || !preview->findChild<QScrollArea*>()) return;
            poll.stop();
            QTimer answer;
            answer.setInterval(20);
            QObject::connect(&answer, &QTimer::timeout, [&] {
                auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                if (!files) return;
                answer.stop();
                // The name it suggests, taken as it is.
                static_cast<QDialog*>(files)->accept();
                typed = true;
            });
            answer.start();
            preview->findChild<QAction*>("Salvar_PDF")->trigger();
            status = preview->findChild<QStatusBar*>()->currentMessage();
            preview->reject();
        });
        poll.start();
        ui::PreviewSink(&window).print(report);
        QVERIFY(typed);
        QCOMPARE(status, QStringLiteral("PDF gravado: %1").arg(QDir::toNativeSeparators(pdf)));
        QFile written(pdf);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(written.read(5) == "%PDF-");
        QVERIFY(written.size() > 10000);
    }
};

QTEST_MAIN(ReportPreviewTest)
#include "report_preview_test.moc"

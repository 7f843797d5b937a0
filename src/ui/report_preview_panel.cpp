#include "ui/report_preview_panel.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>

#include "store/error.h"

namespace ui {

void PreviewSink::print(const reports::RenderedReport& report) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(reports::reportPageLayout(report));
    printer.setDocName(QFileInfo(report.name).completeBaseName());
    QPrintPreviewDialog dialog(&printer, parent_);
    dialog.setWindowTitle(QStringLiteral("Relatório %1").arg(report.name));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter* target) {
        try {
            reports::paintReport(report, *target);
        } catch (const store::Error& e) {
            QMessageBox::critical(&dialog, QStringLiteral("ERRO"), e.message());
        }
    });
    if (auto* bar = dialog.findChild<QToolBar*>()) {
        bar->addSeparator();
        QAction* save = bar->addAction(QStringLiteral("Salvar PDF..."));
        save->setObjectName(QStringLiteral("Salvar_PDF"));
        save->setToolTip(QStringLiteral("Grava o relatório num arquivo PDF"));
        QObject::connect(save, &QAction::triggered, &dialog, [&] {
            const QString suggested = reports::pdfPathFor(report.populationFolder, report.name);
            const QString path = QFileDialog::getSaveFileName(
                &dialog, QStringLiteral("Salvar PDF"), suggested, QStringLiteral("PDF (*.pdf)"));
            if (path.isEmpty()) return;
            try {
                reports::writePdf(report, path);
            } catch (const store::Error& e) {
                QMessageBox::critical(&dialog, QStringLiteral("ERRO"), e.message());
            }
        });
    }
    // The preview waits for the user: the normal pointer over it, the hourglass back after.
    QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    dialog.exec();
    QGuiApplication::restoreOverrideCursor();
}

SinkFactory previewSinkFactory() {
    return [](QWidget* parent) -> std::unique_ptr<reports::ReportSink> {
        return std::make_unique<PreviewSink>(parent);
    };
}

}  // namespace ui

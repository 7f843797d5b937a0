#include "ui/report_preview_panel.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <atomic>
#include <list>

#include "reports/report_pages.h"
#include "store/failure_message.h"
#include "store/error.h"
#include "ui/background_work.h"
#include "ui/report_thread.h"

namespace ui {

namespace {

const QString kError = QStringLiteral("ERRO");

// The window-modal dialog of a report's layout or painting, which runs on another thread: how
// far the work got, and "Cancelar", which the work sees at its next step. The work tells its
// progress from its own thread; the dialog is moved by queued calls, sent only when what it
// shows changes.
class ReportProgress {
public:
    ReportProgress(QWidget* parent, const QString& reportName)
        : dialog_(QString(), QStringLiteral("Cancelar"), 0, 100, parent), name_(reportName) {
        dialog_.setObjectName(QStringLiteral("Progresso"));
        dialog_.setWindowTitle(name_);
        dialog_.setWindowModality(Qt::WindowModal);
        dialog_.setMinimumDuration(0);
        dialog_.setAutoClose(false);
        dialog_.setAutoReset(false);
        dialog_.setLabelText(name_);
        QObject::connect(&dialog_, &QProgressDialog::canceled, &dialog_, [this] {
            stop_ = true;
            // The dialog stays until the work has stopped.
            dialog_.setLabelText(QStringLiteral("Cancelando…"));
            dialog_.show();
        });
    }
    QProgressDialog& dialog() { return dialog_; }
    // "Cancelar" was pressed (the work may have ended meanwhile: its result is not shown).
    bool cancelled() const { return stop_; }

    reports::PaintProgress callback() {
        return [this](int page, int pages, int records, int total) {
            const int percent = page > 0 ? int(host::progressValue(page - 1, pages))
                                         : int(host::progressValue(records, total));
            const std::pair<int, int> now{page, percent};
            if (now != shown_) {
                shown_ = now;
                const QString text =
                    page > 0 ? QStringLiteral("%1: página %2 de %3").arg(name_).arg(page).arg(pages)
                             : QStringLiteral("%1: paginando, registro %2 de %3")
                                   .arg(name_)
                                   .arg(records)
                                   .arg(total);
                QMetaObject::invokeMethod(
                    &dialog_,
                    [this, percent, text] {
                        if (stop_) return;
                        dialog_.setValue(percent);
                        dialog_.setLabelText(text);
                    },
                    Qt::QueuedConnection);
            }
            return !stop_.load();
        };
    }
    reports::Progress layoutCallback() {
        auto all = callback();
        return [all](int done, int total) { return all(0, 0, done, total); };
    }

private:
    QProgressDialog dialog_;
    QString name_;
    std::atomic<bool> stop_{false};
    std::pair<int, int> shown_{-1, -1};  // on the work's thread: the page and the percent shown
};

// A report laid out for the preview, on the report's thread: the device it was laid out for
// (the resolution of the PDF file) and its pages.
struct LaidOutReport {
    QBuffer nowhere;
    std::unique_ptr<QPdfWriter> device;
    std::unique_ptr<reports::ReportPages> pages;
    QPageLayout layout;
};

QString stem(const reports::RenderedReport& report) {
    return QFileInfo(report.name).completeBaseName();
}

// The pages one under the other, each painted when it comes into view (a few kept).
class PagesView : public QWidget {
public:
    PagesView(ReportThread& thread, const reports::ReportPages& pages, QSizeF pagePixels,
              QMarginsF margins, QWidget* parent)
        : QWidget(parent),
          thread_(thread),
          pages_(pages),
          pagePixels_(pagePixels),
          margins_(margins) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    void setPageWidth(int width) {
        width_ = std::max(width, 200);
        cache_.clear();
        setFixedSize(width_ + 2 * kGap, pages_.count() * (pageHeight() + kGap) + kGap);
        update();
    }
    int pageWidth() const { return width_; }
    int pageHeight() const { return int(width_ * pagePixels_.height() / pagePixels_.width()); }
    int pageAt(int y) const { return std::clamp(y / (pageHeight() + kGap), 0, pages_.count() - 1); }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter p(this);
        p.fillRect(event->rect(), palette().color(QPalette::Dark));
        const int h = pageHeight();
        for (int i = pageAt(event->rect().top()); i <= pageAt(event->rect().bottom()); ++i) {
            const QRect frame(kGap, kGap + i * (h + kGap), width_, h);
            // The exposed area may touch only the gap of this page; skipping it avoids rendering a
            // page that would not show.
            if (!frame.intersects(event->rect())) continue;
            p.drawImage(frame.topLeft(), page(i));
        }
    }

private:
    static constexpr int kGap = 12;
    static constexpr size_t kKept = 8;

    const QImage& page(int i) {
        for (auto it = cache_.begin(); it != cache_.end(); ++it)
            if (it->first == i) {
                cache_.splice(cache_.begin(), cache_, it);
                return cache_.front().second;
            }
        const qreal scale = width_ / pagePixels_.width();
        QImage image(width_, pageHeight(), QImage::Format_RGB32);
        // The page is painted on the report's thread, which its fonts belong to; the fonts of
        // the page are sized for the resolution it was laid out at.
        thread_.run([&] {
            image.setDotsPerMeterX(int(600 / 0.0254));
            image.setDotsPerMeterY(int(600 / 0.0254));
            image.fill(Qt::white);
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::TextAntialiasing);
            p.scale(scale, scale);
            p.translate(margins_.left(), margins_.top());
            try {
                pages_.paint(p, i);
            } catch (const std::exception& e) {
                p.resetTransform();
                p.drawText(image.rect(), Qt::AlignCenter | Qt::TextWordWrap,
                           store::failureMessage(e));
            }
        });
        cache_.emplace_front(i, std::move(image));
        if (cache_.size() > kKept) cache_.pop_back();
        return cache_.front().second;
    }

    ReportThread& thread_;
    const reports::ReportPages& pages_;
    QSizeF pagePixels_;  // the whole sheet at the layout's resolution
    QMarginsF margins_;  // where the printable area starts on it
    int width_ = 800;
    std::list<std::pair<int, QImage>> cache_;
};

class PreviewDialog : public QDialog {
public:
    PreviewDialog(const reports::RenderedReport& report, ReportThread& thread,
                  const reports::ReportPages& pages, const QPageLayout& layout, QWidget* parent)
        : QDialog(parent), report_(report) {
        setWindowTitle(reports::reportHeading(report));
        const QRectF full = layout.fullRectPixels(600);
        const QRectF paint = layout.paintRectPixels(600);
        view_ = new PagesView(thread, pages, full.size(),
                              QMarginsF(paint.left(), paint.top(), 0, 0), nullptr);
        scroll_ = new QScrollArea(this);
        scroll_->setWidget(view_);
        scroll_->setAlignment(Qt::AlignHCenter);
        auto* bar = new QToolBar(this);
        auto* print = bar->addAction(QStringLiteral("Imprimir..."));
        print->setObjectName(QStringLiteral("Imprimir"));
        auto* save = bar->addAction(QStringLiteral("Salvar PDF..."));
        save->setObjectName(QStringLiteral("Salvar_PDF"));
        save->setToolTip(QStringLiteral("Grava o relatório num arquivo PDF"));
        bar->addSeparator();
        auto* fit = bar->addAction(QStringLiteral("Largura da página"));
        auto* larger = bar->addAction(QStringLiteral("Ampliar"));
        auto* smaller = bar->addAction(QStringLiteral("Reduzir"));
        bar->addSeparator();
        pageLabel_ = new QLabel(this);
        bar->addWidget(pageLabel_);
        auto* box = new QVBoxLayout(this);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(bar);
        box->addWidget(scroll_);
        status_ = new QStatusBar(this);
        status_->setObjectName(QStringLiteral("Barra_Estado"));
        box->addWidget(status_);
        connect(print, &QAction::triggered, this, [this] { printReport(); });
        connect(save, &QAction::triggered, this, [this] { savePdf(); });
        connect(fit, &QAction::triggered, this, [this] { fitWidth(); });
        connect(larger, &QAction::triggered, this, [this] { zoom(view_->pageWidth() * 5 / 4); });
        connect(smaller, &QAction::triggered, this, [this] { zoom(view_->pageWidth() * 4 / 5); });
        connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this,
                [this, &pages] { showPage(pages.count()); });
        // As large as the window it comes from, so that a page can be read at once.
        const QWidget* window = parent ? parent->window() : nullptr;
        resize(window ? window->size() : QSize(1000, 800));
        pagesCount_ = pages.count();
    }

protected:
    void showEvent(QShowEvent* event) override {
        QDialog::showEvent(event);
        // The viewport has its real width only once the dialog is shown. Later show events keep
        // the zoom the user chose.
        if (!fitted_) {
            fitted_ = true;
            fitWidth();
        }
    }

private:
    void fitWidth() { zoom(scroll_->viewport()->width() - 44); }
    void zoom(int width) {
        const qreal at = qreal(scroll_->verticalScrollBar()->value()) /
                         std::max(1, scroll_->verticalScrollBar()->maximum());
        view_->setPageWidth(std::min(width, 6000));
        scroll_->verticalScrollBar()->setValue(int(at * scroll_->verticalScrollBar()->maximum()));
        showPage(pagesCount_);
    }
    void showPage(int pages) {
        const int page = view_->pageAt(scroll_->verticalScrollBar()->value() +
                                       scroll_->viewport()->height() / 3);
        pageLabel_->setText(QStringLiteral("  Página %1 de %2").arg(page + 1).arg(pages));
    }
    void savePdf() {
        const QString suggested = reports::pdfPathFor(report_.population.folder(), report_.name);
        const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Salvar PDF"),
                                                          suggested, QStringLiteral("PDF (*.pdf)"));
        if (path.isEmpty()) return;
        try {
            // The PDF file is laid out and painted on a worker thread of its own.
            ReportProgress progress(this, reports::reportHeading(report_));
            bool written = false;
            runWhileShowing(progress.dialog(), [&] {
                written = reports::writePdf(report_, path, progress.callback());
            });
            if (!written) {
                status_->showMessage(QStringLiteral("Gravação do PDF cancelada."), 8000);
                return;
            }
            status_->showMessage(
                QStringLiteral("PDF gravado: %1").arg(QDir::toNativeSeparators(path)), 15000);
        } catch (const std::exception& e) {
            QMessageBox::critical(this, kError, store::failureMessage(e));
        }
    }
    void printReport() {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageLayout(reports::reportPageLayout(report_));
        printer.setDocName(stem(report_));
        QPrintDialog ask(&printer, this);
        if (ask.exec() != QDialog::Accepted) return;
        try {
            // Painting on a printer from a worker thread is supported by QPainter.
            ReportProgress progress(this, reports::reportHeading(report_));
            int pages = 0;
            runWhileShowing(progress.dialog(), [&] {
                pages = reports::paintReport(report_, printer, progress.callback());
            });
            if (pages < 0) printer.abort();
        } catch (const std::exception& e) {
            QMessageBox::critical(this, kError, store::failureMessage(e));
        }
    }

    const reports::RenderedReport& report_;
    PagesView* view_;
    QScrollArea* scroll_;
    QLabel* pageLabel_;
    QStatusBar* status_ = nullptr;  // what Salvar PDF did
    int pagesCount_ = 0;
    bool fitted_ = false;
};

}  // namespace

void PreviewSink::print(const reports::RenderedReport& report) {
    // The pages are laid out on the report's thread, at the resolution of the PDF file, which
    // the preview shows smaller; the window keeps drawing and answering meanwhile.
    ReportThread thread;
    std::unique_ptr<LaidOutReport> laid;
    // What was made on the report's thread goes there too, however this ends.
    struct Release {
        ReportThread& thread;
        std::unique_ptr<LaidOutReport>& laid;
        ~Release() {
            if (laid) thread.run([this] { laid.reset(); });
        }
    } release{thread, laid};
    bool cancelled = false;
    {
        ReportProgress progress(parent_, reports::reportHeading(report));
        runWhileShowing(progress.dialog(), [&] {
            thread.run([&] {
                laid = std::make_unique<LaidOutReport>();
                laid->nowhere.open(QIODevice::WriteOnly);
                laid->device = std::make_unique<QPdfWriter>(&laid->nowhere);
                laid->device->setPageLayout(reports::reportPageLayout(report));
                laid->device->setResolution(600);
                laid->layout = laid->device->pageLayout();
                laid->pages = std::make_unique<reports::ReportPages>(report, *laid->device,
                                                                     progress.layoutCallback());
            });
        });
        cancelled = progress.cancelled() || laid->pages->cancelled();
    }
    if (cancelled) return;
    PreviewDialog dialog(report, thread, *laid->pages, laid->layout, parent_);
    // The preview waits for the user: the normal pointer over it, the hourglass back after.
    QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    dialog.exec();
    QGuiApplication::restoreOverrideCursor();
}

// Each call makes a new sink owned by the caller. The sink keeps the parent as a plain pointer, so
// the parent must outlive its use.
SinkFactory previewSinkFactory() {
    return [](QWidget* parent) -> std::unique_ptr<reports::ReportSink> {
        return std::make_unique<PreviewSink>(parent);
    };
}

}  // namespace ui

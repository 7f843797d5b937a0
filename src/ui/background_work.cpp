#include "ui/background_work.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <exception>

namespace ui {

void runInBackground(QWidget* parent, const QString& label,
                     const std::function<void(const host::ProgressFn& progress)>& work) {
    QProgressDialog dialog(label, QString(), 0, 100, parent);
    dialog.setObjectName(QStringLiteral("Progresso"));
    dialog.setWindowTitle(label);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(0);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setValue(0);
    // Progress crosses to the window's thread as queued calls on the dialog, which are
    // dropped with it.
    const host::ProgressFn progress = [&dialog](int percent) {
        QMetaObject::invokeMethod(
            &dialog, [&dialog, percent] { dialog.setValue(percent); }, Qt::QueuedConnection);
    };
    runWhileShowing(dialog, [&] { work(progress); });
}

void runWhileShowing(QProgressDialog& dialog, const std::function<void()>& work) {
    std::exception_ptr failure;
    QThread* worker = QThread::create([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    QEventLoop loop;
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    dialog.show();
    loop.exec();
    worker->wait();
    delete worker;
    // Hidden, not closed: closing a progress dialog emits canceled(), as if the user had
    // pressed "Cancelar" once the work was done.
    dialog.hide();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace ui

#include "ui/cancellable_work.h"

#include <QProgressDialog>
#include <atomic>

#include "ui/background_work.h"

namespace ui {

namespace {

// `busy`: the bar only shows that the work goes on.
void runOnDialog(QWidget* parent, const QString& label, bool busy,
                 const std::function<void(const host::ProgressFn& progress,
                                          const CancelledFn& cancelled)>& work) {
    QProgressDialog dialog(label, QStringLiteral("Cancelar"), 0, busy ? 0 : 100, parent);
    dialog.setObjectName(QStringLiteral("Progresso"));
    dialog.setWindowTitle(label);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(0);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setValue(0);
    std::atomic<bool> stop{false};
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&] {
        stop = true;
        // The dialog stays until the work has stopped where nothing is changed.
        dialog.setLabelText(QStringLiteral("Cancelando…"));
        dialog.show();
    });
    // Progress crosses to the window's thread as queued calls on the dialog, which are dropped
    // with it; a value is sent only when it changes.
    std::atomic<int> shown{-1};
    const host::ProgressFn progress = [&dialog, &shown](int percent) {
        if (shown.exchange(percent) == percent) return;
        QMetaObject::invokeMethod(
            &dialog,
            [&dialog, percent] {
                if (!dialog.wasCanceled()) dialog.setValue(percent);
            },
            Qt::QueuedConnection);
    };
    runWhileShowing(dialog, [&] { work(progress, [&stop] { return stop.load(); }); });
}

}  // namespace

void runCancellableWithProgress(QWidget* parent, const QString& label,
                                const std::function<void(const host::ProgressFn& progress,
                                                         const CancelledFn& cancelled)>& work) {
    runOnDialog(parent, label, false, work);
}

void runCancellable(QWidget* parent, const QString& label,
                    const std::function<void(const CancelledFn& cancelled)>& work) {
    runOnDialog(parent, label, true,
                [&](const host::ProgressFn&, const CancelledFn& cancelled) { work(cancelled); });
}

}  // namespace ui

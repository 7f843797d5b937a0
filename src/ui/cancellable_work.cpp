#include "ui/cancellable_work.h"

#include "ui/background_work.h"

#include <QProgressDialog>
#include <atomic>

namespace ui {

void runCancellable(QWidget* parent, const QString& label,
                    const std::function<void(const std::function<bool()>& cancelled)>& work) {
    // A busy bar: the work's own bars on the panel say how far it got.
    QProgressDialog dialog(label, QStringLiteral("Cancelar"), 0, 0, parent);
    dialog.setObjectName(QStringLiteral("Progresso"));
    dialog.setWindowTitle(label);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(0);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    std::atomic<bool> stop{false};
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&] {
        stop = true;
        // The dialog stays until the work has stopped where nothing is changed.
        dialog.setLabelText(QStringLiteral("Cancelando…"));
        dialog.show();
    });
    runWhileShowing(dialog, [&] { work([&stop] { return stop.load(); }); });
}

}  // namespace ui

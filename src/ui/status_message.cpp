#include "ui/status_message.h"

#include <QMainWindow>
#include <QStatusBar>

namespace ui {

void showStatus(QWidget* from, const QString& text) {
    if (!from) return;
    auto* main = qobject_cast<QMainWindow*>(from->window());
    if (!main) return;
    main->statusBar()->showMessage(text, 15000);
}

}  // namespace ui

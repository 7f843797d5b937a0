#pragma once

// What an operation did, said on the main window's status bar for a while: a confirmation
// that needs no answer.

#include <QString>

class QWidget;

namespace ui {

// Shows `text` on the status bar of the main window that holds `from` (nothing when there is
// none, as in a panel tested alone).
void showStatus(QWidget* from, const QString& text);

}  // namespace ui

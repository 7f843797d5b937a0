#pragma once

// A dialog that shows a long text (a summary, a list of errors) that the user can select and
// copy, with a button that copies all of it.

#include <QString>

class QWidget;

namespace ui {

// Shows the text over `parent` without waiting: the dialog (object name "Dlg_Texto", its text
// box "Txt_Texto") is deleted when closed.
void showTextDialog(QWidget* parent, const QString& title, const QString& text);

}  // namespace ui

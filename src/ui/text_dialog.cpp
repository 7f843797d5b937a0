/*
 * Opens a read-only text box in a window-modal dialog and returns at once, while the dialog is
 * still on screen. For that reason the dialog lives on the heap and deletes itself on closing; its
 * children go with it.
 */
#include "ui/text_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

void showTextDialog(QWidget* parent, const QString& title, const QString& text) {
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("Dlg_Texto"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(title);
    auto* box = new QPlainTextEdit(dialog);
    box->setObjectName(QStringLiteral("Txt_Texto"));
    box->setReadOnly(true);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setPlainText(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    // The action role neither accepts nor rejects, so the dialog stays open after copying.
    QPushButton* copy = buttons->addButton(QStringLiteral("&Copiar"), QDialogButtonBox::ActionRole);
    copy->setObjectName(QStringLiteral("Cmd_Copiar"));
    QObject::connect(copy, &QPushButton::clicked, box,
                     [box] { QApplication::clipboard()->setText(box->toPlainText()); });
    // The standard Close button has the reject role, so its click arrives as rejected.
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(box);
    layout->addWidget(buttons);
    dialog->resize(720, 420);
    dialog->open();
}

}  // namespace ui

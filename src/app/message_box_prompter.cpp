#include "app/message_box_prompter.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>

namespace app {

namespace {

QMessageBox::Icon boxIcon(host::Prompter::Icon icon) {
    switch (icon) {
        case host::Prompter::Icon::Information:
            return QMessageBox::Information;
        case host::Prompter::Icon::Warning:
            return QMessageBox::Warning;
        case host::Prompter::Icon::Error:
            return QMessageBox::Critical;
        case host::Prompter::Icon::Question:
            return QMessageBox::Question;
        case host::Prompter::Icon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

// The normal pointer over a message box, also in the middle of a long operation.
class ArrowWhileAsking {
public:
    ArrowWhileAsking() { QGuiApplication::setOverrideCursor(Qt::ArrowCursor); }
    ~ArrowWhileAsking() { QGuiApplication::restoreOverrideCursor(); }
};

}  // namespace

void MessageBoxPrompter::message(const QString& title, const QString& text, Icon icon) {
    ArrowWhileAsking arrow;
    QMessageBox box(boxIcon(icon), title, text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

bool MessageBoxPrompter::confirm(const QString& title, const QString& text) {
    ArrowWhileAsking arrow;
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

}  // namespace app

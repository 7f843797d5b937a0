#include "app/message_box_prompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGridLayout>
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

// A box at least as wide as its title, so that the window manager does not cut it short: a
// spacer across the bottom row of the box's grid.
void fitTitle(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    const int width = box.fontMetrics().horizontalAdvance(box.windowTitle()) + 160;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

}  // namespace

void MessageBoxPrompter::message(const QString& title, const QString& text, Icon icon) {
    ArrowWhileAsking arrow;
    QMessageBox box(boxIcon(icon), title, text, QMessageBox::Ok, QApplication::activeWindow());
    fitTitle(box);
    box.exec();
}

bool MessageBoxPrompter::confirm(const QString& title, const QString& text) {
    ArrowWhileAsking arrow;
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    // The program's own words, whatever catalogue of Qt's texts is installed.
    box.button(QMessageBox::Yes)->setText(QStringLiteral("&Sim"));
    box.button(QMessageBox::No)->setText(QStringLiteral("&Não"));
    box.setDefaultButton(QMessageBox::Yes);
    fitTitle(box);
    return box.exec() == QMessageBox::Yes;
}

host::Prompter::Answer MessageBoxPrompter::ask(const QString& title, const QString& text,
                                               Answer byDefault, bool withCancel) {
    ArrowWhileAsking arrow;
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
    if (withCancel) buttons |= QMessageBox::Cancel;
    QMessageBox box(QMessageBox::Question, title, text, buttons, QApplication::activeWindow());
    box.button(QMessageBox::Yes)->setText(QStringLiteral("&Sim"));
    box.button(QMessageBox::No)->setText(QStringLiteral("&Não"));
    if (withCancel) box.button(QMessageBox::Cancel)->setText(QStringLiteral("&Cancelar"));
    box.setDefaultButton(byDefault == Answer::Yes  ? QMessageBox::Yes
                         : byDefault == Answer::No ? QMessageBox::No
                                                   : QMessageBox::Cancel);
    // Esc: Cancel where there is one, otherwise No.
    box.setEscapeButton(withCancel ? QMessageBox::Cancel : QMessageBox::No);
    fitTitle(box);
    switch (box.exec()) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        default:
            return withCancel ? Answer::Cancel : Answer::No;
    }
}

}  // namespace app

#include "ui/window_centring.h"

#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace ui {

void centreOverParent(QWidget* window) {
    const QWidget* parent = window->parentWidget();
    if (!parent) return;
    const QWidget* main = parent->window();
    QRect frame = window->frameGeometry();
    frame.moveCenter(main->frameGeometry().center());
    if (const QScreen* screen = main->screen()) {
        const QRect room = screen->availableGeometry();
        frame.moveLeft(std::clamp(frame.left(), room.left(),
                                  std::max(room.left(), room.right() - frame.width() + 1)));
        frame.moveTop(std::clamp(frame.top(), room.top(),
                                 std::max(room.top(), room.bottom() - frame.height() + 1)));
    }
    window->move(frame.topLeft());
}

}  // namespace ui

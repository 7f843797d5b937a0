#include "app/file_dialog_sizing.h"

#include <QEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>
#include <algorithm>

namespace app {

bool FileDialogSizing::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Show) return false;
    auto* dialog = qobject_cast<QFileDialog*>(watched);
    if (!dialog || dialog->property("sized").toBool()) return false;
    dialog->setProperty("sized", true);
    // Two thirds of the screen at most, 900 × 560 pixels at least where there is room.
    const QRect room =
        dialog->screen() ? dialog->screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    dialog->resize(std::min(std::max(dialog->width(), 900), room.width() * 2 / 3 + 200),
                   std::min(std::max(dialog->height(), 560), room.height() * 2 / 3 + 100));
    if (auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = details->header();
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int c = 1; c < header->count(); ++c)
            header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    }
    return false;
}

}  // namespace app

/*
 * Swaps one page of a tab widget and selects the earlier tab again, since taking out the current
 * page moves the selection.
 */
#include "ui/tab_page_panel.h"

#include <QSignalBlocker>
#include <QTabWidget>

namespace ui {

void replaceTabPage(QTabWidget* tabs, int index, QWidget* page) {
    const QString caption = tabs->tabText(index);
    QWidget* placeholder = tabs->widget(index);
    const int current = tabs->currentIndex();
    const QSignalBlocker block(tabs);
    tabs->removeTab(index);
    tabs->insertTab(index, page, caption);
    tabs->setCurrentIndex(current);
    // removeTab() does not delete the page widget.
    if (placeholder) placeholder->deleteLater();
}

}  // namespace ui

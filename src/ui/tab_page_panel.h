#pragma once

// A tab of a tab panel given its real page: the placeholder page at that index is replaced
// and deleted, the caption kept. The tab panel's signals are held meanwhile, so that taking
// the placeholder out is not taken for the user turning the tabs.

class QTabWidget;
class QWidget;

namespace ui {

void replaceTabPage(QTabWidget* tabs, int index, QWidget* page);

}  // namespace ui

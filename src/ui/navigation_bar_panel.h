#pragma once

// The navigation bar of a bound data source: first, previous, a caption, next and last.
// Moving before the first record stays on the first, moving past the last stays on the last,
// as the bar of a bound source always did; the callers' own moves may stop past either end.

#include <QFrame>
#include <QString>

#include "host/prompter.h"
#include "store/data_source.h"

class QKeySequence;
class QLabel;
class QToolButton;

namespace ui {

class NavigationBar : public QFrame {
    Q_OBJECT

public:
    NavigationBar(store::DataSource& source, const QString& caption, host::Prompter& prompter,
                  QWidget* parent = nullptr);
    ~NavigationBar() override;

    QString caption() const;
    // The bar's moves on the keyboard wherever the focus is inside `scope` (the tab or panel
    // that holds the bar): Ctrl+PgUp previous, Ctrl+PgDn next, with Shift the first and last.
    void takeKeysIn(QWidget* scope);

private:
    store::DataSource& source_;
    host::Prompter& prompter_;
    QLabel* caption_ = nullptr;
    int listener_ = 0;

    QToolButton* button(const QString& objectName, const QString& text, const QString& tip,
                        const QKeySequence& keys);
    void move(int step);  // -2 first, -1 previous, 1 next, 2 last
    void showState();
};

}  // namespace ui

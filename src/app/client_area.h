#pragma once

// The client area of the main window: grey, with a thin black line along its top edge under
// the menu bar. The panels are laid over it.

#include <QWidget>

namespace app {

class ClientArea : public QWidget {
public:
    explicit ClientArea(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace app

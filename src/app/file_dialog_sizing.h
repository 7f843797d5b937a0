#pragma once

// Qt's own file dialogs opened by any part of the program come up large enough to read their
// columns (name, size, type, date), not at the toolkit's small default with every column cut.

#include <QObject>

namespace app {

// Watches the application's windows; a file dialog that is shown is widened and its columns fit
// their contents. Installed once, on the application object.
class FileDialogSizing : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace app

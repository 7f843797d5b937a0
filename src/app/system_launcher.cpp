/*
 * Starts outside programs detached from this one and opens text listings in the program's own
 * viewer window, turning a store::Error into false.
 */
#include "app/system_launcher.h"

#include <QProcess>

#include "store/error.h"
#include "ui/text_viewer_window.h"

namespace app {

bool SystemLauncher::startDetached(const QString& program, const QStringList& arguments,
                                   const QString& workingFolder) {
    return QProcess::startDetached(program, arguments, workingFolder);
}

bool SystemLauncher::openText(const QString& path) {
    try {
        auto* viewer = new ui::TextViewerWindow(path, owner_);
        // No pointer to the viewer is kept, so the window has to delete itself when it is closed.
        viewer->setAttribute(Qt::WA_DeleteOnClose);
        viewer->show();
        viewer->raise();
        viewer->activateWindow();
        return true;
    } catch (const store::Error&) {
        return false;  // the caller says which listing could not be shown
    }
}

}  // namespace app

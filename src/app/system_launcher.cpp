#include "app/system_launcher.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

namespace app {

bool SystemLauncher::startDetached(const QString& program, const QStringList& arguments,
                                   const QString& workingFolder) {
    return QProcess::startDetached(program, arguments, workingFolder);
}

bool SystemLauncher::openText(const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace app

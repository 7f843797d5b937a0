#pragma once

// Outside programs of the real program: started with an argument list, never through a shell;
// text listings opened in the system's text viewer.

#include "host/launcher.h"

namespace app {

class SystemLauncher : public host::Launcher {
public:
    bool startDetached(const QString& program, const QStringList& arguments,
                       const QString& workingFolder) override;
    bool openText(const QString& path) override;
};

}  // namespace app

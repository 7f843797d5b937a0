#pragma once

// Outside programs of the real program: started with an argument list, never through a shell.
// Text listings open in the program's own viewer (the system's viewer is a button away there),
// so that a listing appears even where no text viewer is installed.

#include "host/launcher.h"

class QWidget;

namespace app {

class SystemLauncher : public host::Launcher {
public:
    bool startDetached(const QString& program, const QStringList& arguments,
                       const QString& workingFolder) override;
    bool openText(const QString& path) override;
    // The window the viewers belong to: they close with it.
    void setViewerOwner(QWidget* owner) { owner_ = owner; }

private:
    QWidget* owner_ = nullptr;
};

}  // namespace app

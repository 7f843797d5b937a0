#pragma once

// Outside programs: started with an argument list, never through a shell. Tests replace it.

#include <QString>
#include <QStringList>

namespace host {

class Launcher {
public:
    virtual ~Launcher() = default;
    // Starts the program and does not wait; false when it could not be started.
    virtual bool startDetached(const QString& program, const QStringList& arguments,
                               const QString& workingFolder) = 0;
    // Opens a text listing in the system's text viewer.
    virtual bool openText(const QString& path) = 0;
};

}  // namespace host

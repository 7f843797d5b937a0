#pragma once

// A Launcher for the widget tests: records what would be started or opened.

#include <QString>
#include <QStringList>
#include <vector>

#include "host/launcher.h"

namespace paneltest {

class TestLauncher : public host::Launcher {
public:
    struct Start {
        QString program;
        QStringList arguments;
        QString workingFolder;
    };
    std::vector<Start> started;
    QStringList opened;
    bool succeed = true;  // what the calls report

    bool startDetached(const QString& program, const QStringList& arguments,
                       const QString& workingFolder) override {
        started.push_back({program, arguments, workingFolder});
        return succeed;
    }
    bool openText(const QString& path) override {
        opened << path;
        return succeed;
    }
};

}  // namespace paneltest

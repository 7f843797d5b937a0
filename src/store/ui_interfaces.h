#pragma once

// The small interfaces through which the core talks to the window (or the batch tool). Tests
// replace them.

#include <QString>
#include <QStringList>
#include <functional>

namespace store {

// A progress value 0..100 on the named bar; "the whole part of done / total × 100, at most 100".
using ProgressFn = std::function<void(int percent)>;
inline int progressValue(long long done, long long total) {
    if (total <= 0) return 100;
    const long long v = done * 100 / total;
    return v > 100 ? 100 : int(v);
}

// Messages and questions to the user.
class Prompter {
public:
    enum class Icon { None, Information, Warning, Error, Question };
    virtual ~Prompter() = default;
    // A message box with an OK button.
    virtual void message(const QString& title, const QString& text, Icon icon) = 0;
    // A question with Yes and No; true for Yes.
    virtual bool confirm(const QString& title, const QString& text) = 0;
};

// Outside programs: started with an argument list, never through a shell.
class Launcher {
public:
    virtual ~Launcher() = default;
    // Starts the program and does not wait; false when it could not be started.
    virtual bool startDetached(const QString& program, const QStringList& arguments,
                               const QString& workingFolder) = 0;
    // Opens a text listing in the system's text viewer.
    virtual bool openText(const QString& path) = 0;
};

}  // namespace store

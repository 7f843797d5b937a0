#pragma once

// The program ends as on "&Fim" when the desktop or the terminal asks it to: SIGTERM (a
// logout, a shutdown), SIGINT (Ctrl+C) and SIGHUP (the terminal closed). The signal handler
// only writes the signal's number into a socket pair; the event loop reads it and runs the
// ending, so that the window closes normally and the edits pending in its boxes are written.

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace app {

class TerminationSignals : public QObject {
    Q_OBJECT

public:
    // One at a time: the handlers of the previous owner are replaced. `end` runs on the event
    // loop after any of the three signals.
    explicit TerminationSignals(std::function<void()> end, QObject* parent = nullptr);
    // Restores the handlers that were there before.
    ~TerminationSignals() override;

private:
    std::function<void()> end_;
    QSocketNotifier* notifier_ = nullptr;
    void signalled();
};

}  // namespace app

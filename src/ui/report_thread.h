#pragma once

// The thread of one report shown in the window: its pages are laid out and painted there,
// never on the window's thread. What a laid-out report holds (its documents, the raw fonts its
// rows are drawn with) belongs to the thread that made it, so the same thread stays while the
// report is shown and paints each page the window shows into an image; the window only draws
// the images.

#include <QThread>
#include <functional>
#include <memory>

class QObject;

namespace ui {

class ReportThread {
public:
    ReportThread();
    ~ReportThread();  // ends the thread once its work is done
    ReportThread(const ReportThread&) = delete;
    ReportThread& operator=(const ReportThread&) = delete;

    // Runs `work` on the report's thread and returns when it has ended, throwing again what it
    // threw. Called from any other thread (the window's, or a worker that waits for it).
    void run(const std::function<void()>& work);

private:
    QThread thread_;
    std::unique_ptr<QObject> context_;  // lives on thread_: the calls are queued to it
};

}  // namespace ui

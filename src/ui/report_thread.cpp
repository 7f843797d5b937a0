#include "ui/report_thread.h"

#include <QObject>
#include <exception>

namespace ui {

ReportThread::ReportThread() : context_(std::make_unique<QObject>()) {
    thread_.setObjectName(QStringLiteral("Relatorio"));
    context_->moveToThread(&thread_);
    thread_.start();
}

ReportThread::~ReportThread() {
    thread_.quit();
    thread_.wait();
}

void ReportThread::run(const std::function<void()>& work) {
    std::exception_ptr failure;
    QMetaObject::invokeMethod(
        context_.get(),
        [&] {
            try {
                work();
            } catch (...) {
                failure = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (failure) std::rethrow_exception(failure);
}

}  // namespace ui

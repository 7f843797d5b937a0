#pragma once

// Long work of the window that the user may stop: run on a worker thread while a dialog over
// the window shows that it goes on and offers "Cancelar". The window keeps drawing; the work
// asks `cancelled()` where it can stop without changing anything, and stops there.

#include <QString>
#include <functional>

#include "host/progress.h"

class QWidget;

namespace ui {

using CancelledFn = std::function<bool()>;

// Runs `work` on a worker thread and returns when it has ended; an exception of the work is
// thrown again here. `cancelled` turns true once "Cancelar" (or Esc) was pressed. The work
// must not touch widgets: what it shows goes through queued calls (QMetaObject::invokeMethod).
// The dialog shows a busy bar: the work's own bars on the panel say how far it got.
void runCancellable(QWidget* parent, const QString& label,
                    const std::function<void(const CancelledFn& cancelled)>& work);

// The same with the dialog's bar moved by the work's progress (0..100).
void runCancellableWithProgress(QWidget* parent, const QString& label,
                                const std::function<void(const host::ProgressFn& progress,
                                                         const CancelledFn& cancelled)>& work);

}  // namespace ui

#pragma once

// Long work of the window run on a worker thread while a progress dialog shows how far it
// got: the window keeps drawing and answering, and the dialog (modal to the window) keeps the
// user from starting anything else meanwhile.

#include <QString>
#include <functional>

#include "host/progress.h"

class QProgressDialog;
class QWidget;

namespace ui {

// Runs `work` on a worker thread, its progress (0..100) on a dialog titled `label` over
// `parent`, and returns when it has ended; an exception of the work is thrown again here.
// The work must not touch widgets: it reports only through the progress function.
void runInBackground(QWidget* parent, const QString& label,
                     const std::function<void(const host::ProgressFn& progress)>& work);

// Runs `work` on a worker thread while `dialog` shows (the window's events go on meanwhile),
// and returns once it has ended, throwing again what the work threw; the dialog is hidden.
void runWhileShowing(QProgressDialog& dialog, const std::function<void()>& work);

}  // namespace ui

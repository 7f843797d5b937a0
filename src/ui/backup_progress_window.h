#pragma once

// The backup in progress, in a window of its own ("Compactação"): the archiver runs without
// freezing the program, its messages appear as it writes them (its percentage redrawn in
// place, as on a terminal), and at the end the window says what was made — the archive's
// volumes — or, when the archiver fails, its code and its last messages.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "workspace/backup.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace ui {

class BackupProgressWindow : public QWidget {
    Q_OBJECT

public:
    explicit BackupProgressWindow(QWidget* parent = nullptr);
    ~BackupProgressWindow() override;

    // Starts the archiver of a prepared backup; the archive goes into `backupFolder`.
    void start(const workspace::BackupCommand& command, const QString& backupFolder);
    bool running() const { return process_.state() != QProcess::NotRunning; }

    QString result() const;  // empty while the archiver runs
    QString output() const;  // the archiver's messages as shown
    bool succeeded() const { return succeeded_; }

signals:
    void finished(bool succeeded);

private:
    bool centred_ = false;  // placed over the main window when first shown
    QProcess process_;
    workspace::BackupCommand command_;
    QString backupFolder_;
    QString shown_;  // the archiver's messages, backspaces applied
    bool succeeded_ = false;
    QLabel* heading_ = nullptr;
    QPlainTextEdit* output_ = nullptr;
    QProgressBar* busy_ = nullptr;
    QLabel* result_ = nullptr;
    QPushButton* close_ = nullptr;
    QPushButton* cancel_ = nullptr;
    bool cancelled_ = false;  // the archiver was stopped by "Cancelar"

    void readOutput();
    void ended(int exitCode, QProcess::ExitStatus status);
    void failedToStart();
    void showResult(const QString& text, bool succeeded);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

using workspace::appendTerminalText;

}  // namespace ui

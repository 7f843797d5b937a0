#include "ui/backup_progress_window.h"

#include <QCloseEvent>
#include <QDir>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "store/error.h"
#include "ui/window_centring.h"

namespace ui {

BackupProgressWindow::BackupProgressWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Compactação"));
    setWindowTitle(QStringLiteral("Compactação"));
    heading_ = new QLabel(this);
    heading_->setObjectName(QStringLiteral("Arquivo"));
    heading_->setWordWrap(true);
    output_ = new QPlainTextEdit(this);
    output_->setObjectName(QStringLiteral("Mensagens"));
    output_->setReadOnly(true);
    output_->setLineWrapMode(QPlainTextEdit::NoWrap);
    output_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    busy_ = new QProgressBar(this);
    busy_->setObjectName(QStringLiteral("Andamento"));
    busy_->setRange(0, 0);  // the archiver tells no total: the bar only shows it works
    result_ = new QLabel(this);
    result_->setObjectName(QStringLiteral("Resultado"));
    result_->setWordWrap(true);
    result_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    close_ = new QPushButton(QStringLiteral("&Fechar"), this);
    close_->setObjectName(QStringLiteral("Fechar"));
    close_->setEnabled(false);
    connect(close_, &QPushButton::clicked, this, &QWidget::close);
    // Stops the archiver: its half archive goes and the earlier backup stays (see ended()).
    cancel_ = new QPushButton(QStringLiteral("&Cancelar"), this);
    cancel_->setObjectName(QStringLiteral("Cancelar"));
    cancel_->setEnabled(false);
    connect(cancel_, &QPushButton::clicked, this, [this] {
        if (!running()) return;
        cancelled_ = true;
        process_.kill();
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    buttons->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading_);
    layout->addWidget(output_, 1);
    layout->addWidget(busy_);
    layout->addWidget(result_);
    layout->addLayout(buttons);
    resize(output_->fontMetrics().horizontalAdvance(QString(84, u'0')) + 40, 420);

    process_.setProcessChannelMode(QProcess::MergedChannels);
    workspace::endWithThisProgram(process_);
    connect(&process_, &QProcess::readyRead, this, [this] { readOutput(); });
    connect(&process_, &QProcess::finished, this,
            [this](int code, QProcess::ExitStatus status) { ended(code, status); });
    connect(&process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) failedToStart();
    });
}

BackupProgressWindow::~BackupProgressWindow() {
    // The program ends: an archiver still running is not left behind writing a half archive.
    if (running()) {
        process_.kill();
        // Waits at most three seconds for the killed process to end, so that it no longer writes
        // when the new archive is abandoned.
        process_.waitForFinished(3000);
        workspace::abandonBackup(command_);  // the earlier backup stays
    }
}

void BackupProgressWindow::start(const workspace::BackupCommand& command,
                                 const QString& backupFolder) {
    command_ = command;
    backupFolder_ = backupFolder;
    shown_.clear();
    output_->clear();
    result_->clear();
    succeeded_ = false;
    cancelled_ = false;
    close_->setEnabled(false);
    cancel_->setEnabled(true);
    busy_->setRange(0, 0);
    busy_->show();
    heading_->setText(QStringLiteral("Cópia de segurança de %1 arquivo(s) em %2")
                          .arg(command.files.size())
                          .arg(QDir(backupFolder).filePath(QStringLiteral("amostras"))));
    for (const QString& unit : command.unitsWithoutDatabase)
        appendTerminalText(
            shown_,
            QStringLiteral("A amostra %1 não tem arquivo de dados; nada a copiar.\n").arg(unit));
    output_->setPlainText(shown_);
    process_.setProgram(command.program);
    process_.setArguments(command.arguments);
    process_.setWorkingDirectory(command.workingFolder);
    process_.start();
    process_.closeWriteChannel();  // a question of the archiver reads the end of input
}

void BackupProgressWindow::readOutput() {
    appendTerminalText(shown_, QString::fromLocal8Bit(process_.readAll()));
    // The whole text is set again rather than appended, because a backspace in the new output can
    // change text already shown. That loses the scroll position, so the next line moves back to
    // the end.
    output_->setPlainText(shown_);
    output_->verticalScrollBar()->setValue(output_->verticalScrollBar()->maximum());
}

void BackupProgressWindow::ended(int exitCode, QProcess::ExitStatus status) {
    readOutput();
    // Only a complete new archive replaces the earlier one; a failed run's half is removed.
    if (status != QProcess::NormalExit) {
        workspace::abandonBackup(command_);
        showResult(cancelled_
                       ? QStringLiteral("Cópia de segurança cancelada; a cópia de segurança "
                                        "anterior foi mantida.")
                       : QStringLiteral("O compactador %1 foi interrompido; a nova cópia foi "
                                        "descartada e a cópia de segurança anterior foi mantida.")
                             .arg(process_.program()),
                   false);
        return;
    }
    if (exitCode != 0) {
        workspace::abandonBackup(command_);
        showResult(QStringLiteral("O compactador terminou com o código %1 (veja as mensagens "
                                  "acima); a nova cópia foi descartada e a cópia de segurança "
                                  "anterior foi mantida.")
                       .arg(exitCode),
                   false);
        return;
    }
    QStringList volumes;
    try {
        volumes = workspace::completeBackup(command_);
    } catch (const store::Error& e) {
        showResult(e.message(), false);
        return;
    }
    showResult(QStringLiteral("Cópia de segurança concluída em %1 volume(s): %2")
                   .arg(volumes.size())
                   .arg(volumes.join(QStringLiteral(", "))),
               true);
}

void BackupProgressWindow::failedToStart() {
    // ended() does not run in this case, so the prepared backup is abandoned here.
    workspace::abandonBackup(command_);
    showResult(QStringLiteral("Não foi possível iniciar o compactador %1: %2")
                   .arg(process_.program(), process_.errorString()),
               false);
}

void BackupProgressWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (centred_) return;
    centred_ = true;
    centreOverParent(this);
}

void BackupProgressWindow::showResult(const QString& text, bool succeeded) {
    succeeded_ = succeeded;
    busy_->setRange(0, 1);
    busy_->setValue(1);
    result_->setText(text);
    cancel_->setEnabled(false);
    close_->setEnabled(true);
    close_->setFocus();
    emit finished(succeeded);
}

QString BackupProgressWindow::result() const {
    return result_->text();
}

QString BackupProgressWindow::output() const {
    return shown_;
}

void BackupProgressWindow::closeEvent(QCloseEvent* event) {
    // The window stays while the archiver writes: closing it would hide a backup in progress.
    if (running()) {
        event->ignore();
        return;
    }
    event->accept();
}

}  // namespace ui

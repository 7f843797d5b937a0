#include "ui/text_viewer_window.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QUrl>
#include <QVBoxLayout>

#include "store/error.h"
#include "ui/window_centring.h"

namespace ui {

QString listingText(const QByteArray& bytes) {
    QString text = QString::fromLatin1(bytes);
    // The pairs go first: replacing lone CRs first would turn "a\r\nb" into "a\n\nb", with an
    // empty line in between.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

TextViewerWindow::TextViewerWindow(const QString& path, QWidget* parent)
    : QWidget(parent, Qt::Window), path_(path) {
    setObjectName(QStringLiteral("TextViewer"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw store::Error(
            QStringLiteral("Não foi possível ler a listagem %1: %2").arg(path, file.errorString()));
    setWindowTitle(QFileInfo(path).fileName());
    setToolTip(QDir::toNativeSeparators(path));

    text_ = new QPlainTextEdit(this);
    text_->setObjectName(QStringLiteral("Listagem"));
    text_->setReadOnly(true);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text_->setPlainText(listingText(file.readAll()));

    auto* outside = new QPushButton(QStringLiteral("Abrir no &visualizador do sistema"), this);
    outside->setObjectName(QStringLiteral("Externo"));
    connect(outside, &QPushButton::clicked, this, [this] {
        // A system without a viewer for text files says so; the listing stays open here.
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path_)))
            QMessageBox::warning(
                this, QStringLiteral("Visualizador do sistema"),
                QStringLiteral("Não foi possível abrir o visualizador do sistema para %1.\n"
                               "A listagem continua aberta nesta janela.")
                    .arg(QDir::toNativeSeparators(path_)));
    });
    auto* close = new QPushButton(QStringLiteral("&Fechar"), this);
    close->setObjectName(QStringLiteral("Fechar"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // Esc closes the viewer, as it closes a dialog.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(outside);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_, 1);
    layout->addLayout(buttons);
    // Wide enough for a listing's 80 columns.
    resize(text_->fontMetrics().horizontalAdvance(QString(90, u'0')) + 40, 600);
}

void TextViewerWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (centred_) return;
    centred_ = true;
    centreOverParent(this);
}

}  // namespace ui

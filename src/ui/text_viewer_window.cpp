/*
 * Reads a listing once, on construction, and shows it in a read-only window with buttons to open
 * the file in the system's viewer and to close. The bytes pass through listingText(), which
 * decodes them and makes the line ends uniform.
 */
#include "ui/text_viewer_window.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "store/error.h"

namespace ui {

QString listingText(const QByteArray& bytes) {
    QString text = QString::fromLatin1(bytes);
    // The pairs go first: replacing lone CRs first would turn "a\r\nb" into "a\n\nb", with an
    // empty line in between.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

// Qt::Window makes this a window of its own even when a parent is given.
TextViewerWindow::TextViewerWindow(const QString& path, QWidget* parent)
    : QWidget(parent, Qt::Window), path_(path) {
    setObjectName(QStringLiteral("TextViewer"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw store::Error(
            QStringLiteral("Não foi possível ler a listagem %1: %2").arg(path, file.errorString()));
    setWindowTitle(QFileInfo(path).fileName() + QStringLiteral(" - ") + path);

    text_ = new QPlainTextEdit(this);
    text_->setObjectName(QStringLiteral("Listagem"));
    text_->setReadOnly(true);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text_->setPlainText(listingText(file.readAll()));

    auto* outside = new QPushButton(QStringLiteral("Abrir no &visualizador do sistema"), this);
    outside->setObjectName(QStringLiteral("Externo"));
    // Opens the file as it is on disk at the click, which may differ from the text read earlier.
    connect(outside, &QPushButton::clicked, this,
            [this] { QDesktopServices::openUrl(QUrl::fromLocalFile(path_)); });
    auto* close = new QPushButton(QStringLiteral("&Fechar"), this);
    close->setObjectName(QStringLiteral("Fechar"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);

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

}  // namespace ui

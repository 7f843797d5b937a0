#pragma once

// The program's own viewer of a text listing: a read-only window over the file, decoded from
// Latin-1 (the listings' encoding) with its CR LF line ends, in a fixed-pitch font so that the
// print zones line up. "Abrir no visualizador do sistema" hands the file to the system's
// viewer for those who prefer it.

#include <QString>
#include <QWidget>

class QPlainTextEdit;

namespace ui {

class TextViewerWindow : public QWidget {
    Q_OBJECT

public:
    // Reads the file; a file that cannot be read throws a store::Error naming it.
    explicit TextViewerWindow(const QString& path, QWidget* parent = nullptr);

    QString path() const { return path_; }
    QPlainTextEdit* text() const { return text_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool centred_ = false;
    QString path_;
    QPlainTextEdit* text_ = nullptr;
};

// The listing's bytes as text: Latin-1, CR LF and a lone CR as line ends.
QString listingText(const QByteArray& bytes);

}  // namespace ui

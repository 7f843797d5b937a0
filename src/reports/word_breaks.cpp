#include "reports/word_breaks.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

namespace reports {

namespace {

bool breaksWordIn(const QTextBlock& block) {
    const QTextLayout* layout = block.layout();
    if (!layout) return false;
    const QString text = block.text();
    for (int i = 0; i + 1 < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        const int end = line.textStart() + line.textLength();
        if (end > 0 && end < text.size() && text[end - 1].isLetterOrNumber() &&
            text[end].isLetterOrNumber())
            return true;
    }
    return false;
}

bool breaksWordIn(const QTextFrame* frame, bool inCell) {
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        if (const QTextFrame* child = it.currentFrame()) {
            if (breaksWordIn(child, inCell || qobject_cast<const QTextTable*>(child))) return true;
        } else if (inCell && breaksWordIn(it.currentBlock())) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool breaksWordInCell(const QTextDocument& doc) {
    return breaksWordIn(doc.rootFrame(), false);
}

bool keepCellWordsWhole(QTextDocument& doc) {
    if (doc.defaultTextOption().wrapMode() == QTextOption::WordWrap || !breaksWordInCell(doc))
        return false;
    QTextOption option = doc.defaultTextOption();
    option.setWrapMode(QTextOption::WordWrap);
    doc.setDefaultTextOption(option);
    return true;
}

}  // namespace reports

#pragma once

// Table cells laid out narrower than a word of their text. The document's layout breaks a word
// that does not fit its column anywhere (QTextOption::WrapAtWordBoundaryOrAnywhere): when wide
// columns of numbers that do not wrap take most of the page, a heading would print "Espéci|e"
// or "U|S". Such a document is laid out again breaking lines only between words; each column is
// then at least as wide as its widest word, and a table that grows wider than the page is
// painted smaller (layOutBody).

class QTextDocument;

namespace reports {

// Whether a line of a table cell ends inside a word (a letter or digit on both sides).
bool breaksWordInCell(const QTextDocument& doc);

// Lays the document out breaking lines only between words, when a cell's line ends inside one;
// returns whether it did.
bool keepCellWordsWhole(QTextDocument& doc);

}  // namespace reports

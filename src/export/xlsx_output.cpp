#include "export/xlsx_output.h"

#include <xlsxwriter.h>

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "store/error.h"

namespace spreadsheet {

namespace {

constexpr int widestColumn = 60;  // characters; longer texts are cut on the screen, not lost

// The characters of a number as the Brazilian locale writes it with `decimals` (QLocale's
// "-1.234,56"): the sign, the whole digits with a separator per three, the comma and the
// decimals. The whole digits are counted from the value itself; where rounding to `decimals`
// may carry into one more digit (999,996 with two decimals), or a negative value may round to
// zero, the digits come from printf, rounded as the locale rounds; the locale itself answers
// for numbers beyond the digits a double holds. No text is formed for the common case: the
// widths are measured on every number cell of an export.
int numberWidth(double value, int decimals, const QLocale& brazil) {
    const double size = std::fabs(value);
    const bool negative = value < 0;
    if (size < 1e15 && decimals <= 9) {
        static constexpr double halfUnit[] = {0.5,  0.05, 0.005, 0.0005, 5e-5,
                                              5e-6, 5e-7, 5e-8,  5e-9,   5e-10};
        // Away from the carries by a margin far above the double's own error.
        const double margin = halfUnit[decimals] * (1 + 1e-6) + size * 1e-15;
        if (!negative || size > margin) {
            int whole = 1;
            bool nearCarry = false;
            for (double ten = 10; ten <= size + margin && whole < 16; ten *= 10) ++whole;
            for (double ten = 10, k = 1; k <= whole && !nearCarry; ten *= 10, ++k)
                nearCarry = std::fabs(size - ten) < margin + halfUnit[decimals];
            if (!nearCarry)
                return (negative ? 1 : 0) + whole + (whole - 1) / 3 +
                       (decimals > 0 ? decimals + 1 : 0);
        }
    }
    if (size < 1e15) {
        char text[64];
        const int n = std::snprintf(text, sizeof text, "%.*f", decimals, value);
        if (n > 0 && n < int(sizeof text)) {
            if (!negative || std::strpbrk(text, "123456789")) {
                const char* point = std::strchr(text, '.');
                const int whole = int(point ? point - text : n) - (negative ? 1 : 0);
                return n + (whole - 1) / 3;
            }
        }
    }
    return int(brazil.toString(value, 'f', decimals).size());
}

// The widest line of a text, in UTF-16 units as QString::size counts them.
int textWidth(const QString& text) {
    int widest = 0, line = 0;
    for (const QChar c : text) {
        if (c == u'\n') {
            widest = std::max(widest, line);
            line = 0;
        } else {
            ++line;
        }
    }
    return std::max(widest, line);
}

// The width a cell asks for, in characters: its text as the number format shows it.
int widthOf(const Cell& c, int decimals) {
    static const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    switch (c.kind) {
        case Cell::Kind::Text:
            return textWidth(c.text);
        case Cell::Kind::Number:
            return numberWidth(c.number, std::max(decimals, 0), brazil);
        case Cell::Kind::Empty:
            break;
    }
    return 0;
}

// `text` in UTF-8 into `out`, whose memory is kept from cell to cell (QString::toUtf8 would
// allocate for every text cell of the sheet). A lone surrogate becomes U+FFFD, as in Qt.
const char* utf8(const QString& text, std::string& out) {
    out.clear();
    const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
    const char16_t* end = p + text.size();
    while (p < end) {
        char32_t u = *p++;
        if (u < 0x80) {
            out.push_back(char(u));
            continue;
        }
        if (u >= 0xD800 && u < 0xDC00 && p < end && *p >= 0xDC00 && *p < 0xE000)
            u = 0x10000 + ((u - 0xD800) << 10) + (char32_t(*p++) - 0xDC00);
        else if (u >= 0xD800 && u < 0xE000)
            u = 0xFFFD;
        if (u < 0x800) {
            out.push_back(char(0xC0 | (u >> 6)));
        } else if (u < 0x10000) {
            out.push_back(char(0xE0 | (u >> 12)));
            out.push_back(char(0x80 | ((u >> 6) & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (u >> 18)));
            out.push_back(char(0x80 | ((u >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((u >> 6) & 0x3F)));
        }
        out.push_back(char(0x80 | (u & 0x3F)));
    }
    return out.c_str();
}

// "#,##0" with the decimals: thousands grouped, shown with the reader's own separators.
std::string numberFormatCode(int decimals) {
    std::string code = "#,##0";
    if (decimals > 0) code += "." + std::string(size_t(decimals), '0');
    return code;
}

}  // namespace

XlsxOutput::XlsxOutput(const QString& path) : file_(path) {
    lxw_workbook_options options{};
    // In this mode a row is flushed to disk when a later one begins, so cells must be written in
    // row order and an earlier row cannot be changed afterwards.
    options.constant_memory = LXW_TRUE;
    const QByteArray name = file_.temporaryPath().toUtf8();
    book_ = workbook_new_opt(name.constData(), &options);
    if (!book_) throw store::Error(writeProblem(path, QStringLiteral("falta memória")));
    bold_ = workbook_add_format(book_);
    format_set_bold(bold_);
}

XlsxOutput::~XlsxOutput() {
    if (book_) workbook_close(book_);  // frees the workbook; the file is removed with file_
}

lxw_format* XlsxOutput::numberFormat(int decimals) {
    // One format per number of decimals is kept and shared, instead of a new one for each cell;
    // the workbook owns and frees them.
    auto it = numberFormats_.find(decimals);
    if (it != numberFormats_.end()) return it->second;
    lxw_format* f = workbook_add_format(book_);
    format_set_num_format(f, numberFormatCode(decimals).c_str());
    return numberFormats_[decimals] = f;
}

void XlsxOutput::check(int error) {
    if (error == LXW_NO_ERROR) return;
    if (error == LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE)
        throw store::Error(QStringLiteral("A planilha \"%1\" passa de %2 linhas, o limite do "
                                          "formato XLSX; exporte em CSV (--formato csv).")
                               .arg(sheetName_)
                               .arg(LXW_ROW_MAX));
    throw store::Error(
        writeProblem(file_.path(), QString::fromUtf8(lxw_strerror(lxw_error(error)))));
}

void XlsxOutput::write(unsigned column, const Cell& cell, lxw_format* format, int decimals,
                       bool fitted) {
    if (column >= widths_.size()) widths_.resize(column + 1, 0);
    if (fitted) widths_[column] = std::max(widths_[column], widthOf(cell, decimals));
    switch (cell.kind) {
        case Cell::Kind::Text:
            check(worksheet_write_string(sheet_, row_, lxw_col_t(column), utf8(cell.text, text_),
                                         format));
            break;
        case Cell::Kind::Number:
            check(worksheet_write_number(sheet_, row_, lxw_col_t(column), cell.number,
                                         format ? format : numberFormat(std::max(decimals, 0))));
            break;
        case Cell::Kind::Empty:
            break;
    }
}

void XlsxOutput::begin(const QString& name, const QString&) {
    sheetName_ = name;
    sheet_ = workbook_add_worksheet(book_, name.toUtf8().constData());
    if (!sheet_)
        throw store::Error(
            QStringLiteral("O nome de planilha \"%1\" não é aceito no formato XLSX.").arg(name));
    row_ = 0;
    widths_.clear();
    decimals_.clear();
    columnFormats_.clear();
}

void XlsxOutput::info(const QString& label, const Cell& value) {
    // The information lines run over the empty cells beside them: they widen no column.
    write(0, textCell(label), bold_, -1, false);
    write(1, value, nullptr, value.kind == Cell::Kind::Number ? 0 : -1, false);
    ++row_;
}

void XlsxOutput::headings(const std::vector<Column>& columns) {
    if (row_ > 0) ++row_;  // an empty row under the information
    decimals_.clear();
    columnFormats_.clear();
    for (unsigned c = 0; c < columns.size(); ++c) {
        write(c, textCell(columns[c].heading), bold_, -1);
        decimals_.push_back(columns[c].decimals);
        columnFormats_.push_back(numberFormat(std::max(columns[c].decimals, 0)));
    }
    worksheet_freeze_panes(sheet_, row_ + 1, 0);
    ++row_;
}

void XlsxOutput::row(const std::vector<Cell>& cells) {
    for (unsigned c = 0; c < cells.size(); ++c) {
        const bool number = cells[c].kind == Cell::Kind::Number && c < columnFormats_.size();
        write(c, cells[c], number ? columnFormats_[c] : nullptr,
              c < decimals_.size() ? decimals_[c] : -1);
    }
    ++row_;
}

void XlsxOutput::end() {
    // Widths are set last because the longest cell of a column is known only now: 10 characters
    // give a width of 12, and 200 give 62.
    for (unsigned c = 0; c < widths_.size(); ++c)
        check(worksheet_set_column(sheet_, lxw_col_t(c), lxw_col_t(c),
                                   std::min(widths_[c], widestColumn) + 2.0, nullptr));
    sheet_ = nullptr;
}

QStringList XlsxOutput::commit() {
    lxw_workbook* book = book_;
    // workbook_close frees the book even when it fails, so the pointer is cleared first; otherwise
    // the destructor would close it again after check throws.
    book_ = nullptr;
    check(workbook_close(book));
    // The file is complete only once the book is closed. If closing failed, check has thrown and
    // the earlier export stays untouched.
    file_.putInPlace();
    return {file_.path()};
}

}  // namespace spreadsheet

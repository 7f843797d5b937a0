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
// "-1.234,56"): the digits printf gives, rounded alike, and a separator per three whole
// digits. The locale itself answers where it may write otherwise (a zero with a sign, numbers
// beyond the digits a double holds).
int numberWidth(double value, int decimals, const QLocale& brazil) {
    char text[64];
    if (std::fabs(value) < 1e15) {
        const int n = std::snprintf(text, sizeof text, "%.*f", decimals, value);
        if (n > 0 && n < int(sizeof text)) {
            const bool negative = text[0] == '-';
            if (!negative || std::strpbrk(text, "123456789")) {
                const char* point = std::strchr(text, '.');
                const int whole = int(point ? point - text : n) - (negative ? 1 : 0);
                return n + (whole - 1) / 3;
            }
        }
    }
    return int(brazil.toString(value, 'f', decimals).size());
}

// The width a cell asks for, in characters: its text as the number format shows it.
int widthOf(const Cell& c, int decimals) {
    static const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    switch (c.kind) {
        case Cell::Kind::Text: {
            int widest = 0;
            for (const QString& line : c.text.split(u'\n'))
                widest = std::max(widest, int(line.size()));
            return widest;
        }
        case Cell::Kind::Number:
            return numberWidth(c.number, std::max(decimals, 0), brazil);
        case Cell::Kind::Empty:
            break;
    }
    return 0;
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
            check(worksheet_write_string(sheet_, row_, lxw_col_t(column),
                                         cell.text.toUtf8().constData(), format));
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
    for (unsigned c = 0; c < columns.size(); ++c) {
        write(c, textCell(columns[c].heading), bold_, -1);
        decimals_.push_back(columns[c].decimals);
    }
    worksheet_freeze_panes(sheet_, row_ + 1, 0);
    ++row_;
}

void XlsxOutput::row(const std::vector<Cell>& cells) {
    for (unsigned c = 0; c < cells.size(); ++c)
        write(c, cells[c], nullptr, c < decimals_.size() ? decimals_[c] : -1);
    ++row_;
}

void XlsxOutput::end() {
    for (unsigned c = 0; c < widths_.size(); ++c)
        check(worksheet_set_column(sheet_, lxw_col_t(c), lxw_col_t(c),
                                   std::min(widths_[c], widestColumn) + 2.0, nullptr));
    sheet_ = nullptr;
}

QStringList XlsxOutput::commit() {
    lxw_workbook* book = book_;
    book_ = nullptr;
    check(workbook_close(book));
    file_.putInPlace();
    return {file_.path()};
}

}  // namespace spreadsheet

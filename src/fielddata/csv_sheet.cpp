#include "fielddata/csv_sheet.h"

#include <csv.h>

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>

#include "store/error.h"
#include "store/name_key.h"

namespace fielddata {

namespace {

// The characters that Windows-1252 puts at 0x80..0x9F (the rest is Latin-1); 0 where the
// code page has none.
constexpr char16_t cp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

QString fromWindows1252(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        const unsigned char c = static_cast<unsigned char>(ch);
        const char16_t high = c >= 0x80 && c < 0xA0 ? cp1252High[c - 0x80] : 0;
        out += QChar(high ? high : char16_t(c));
    }
    return out;
}

// The separator of the header line: the most frequent of ";", tab and "," outside quotes
// (";" first on a tie, then tab, as the comma may also be a decimal comma).
char separatorOf(const QByteArray& firstLine) {
    int semicolons = 0, tabs = 0, commas = 0;
    bool quoted = false;
    for (const char c : firstLine) {
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        semicolons += c == ';';
        tabs += c == '\t';
        commas += c == ',';
    }
    if (semicolons >= tabs && semicolons >= commas && semicolons > 0) return ';';
    if (tabs >= commas && tabs > 0) return '\t';
    return ',';
}

int noSpace(unsigned char) {
    return 0;
}

}  // namespace

QString columnKey(const QString& name) {
    QString key = store::nameKey(name);
    key.replace(u'°', u'o');  // "N°" typed with the degree sign
    key.remove(QRegularExpression(QStringLiteral("[\\s_.]")));
    return key;
}

bool sheetNumber(const QString& cell, QChar separator, double& value) {
    QString text = cell.trimmed();
    if (separator != u',') text.replace(u',', u'.');
    bool ok = false;
    value = QLocale::c().toDouble(text, &ok);
    return ok && std::isfinite(value);
}

struct CsvRows::Parser {
    csv_parser state;
    QStringList cells;
    std::deque<SheetRow> ready;
    int recordLine = 1;
};

namespace {

void onField(void* data, size_t length, void* target) {
    auto* p = static_cast<CsvRows::Parser*>(target);
    p->cells << QString::fromUtf8(static_cast<const char*>(data), qsizetype(length));
}

void onRowEnd(int, void* target) {
    auto* p = static_cast<CsvRows::Parser*>(target);
    const bool filled = std::any_of(p->cells.begin(), p->cells.end(),
                                    [](const QString& s) { return !s.trimmed().isEmpty(); });
    if (filled) p->ready.push_back({p->recordLine, std::move(p->cells)});
    p->cells.clear();
}

constexpr qint64 pieceBytes = 1 << 16;

store::Error tooLong(const QString& path, int line) {
    return store::Error(QStringLiteral("A planilha %1 não pode ser lida: a linha %2 passa de 1 MB "
                                       "(não é uma planilha de campo, ou falta fechar aspas).")
                            .arg(path)
                            .arg(line));
}

}  // namespace

CsvRows::CsvRows(const QString& path) : path_(path), file_(path) {
    if (!file_.open(QIODevice::ReadOnly))
        throw store::Error(QStringLiteral("Não foi possível abrir a planilha %1: %2")
                               .arg(path, file_.errorString()));
    // A first pass learns the encoding (the whole file must be valid UTF-8 to be read as such)
    // and takes the header line, whose separator is the sheet's.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QByteArray firstLine;
    bool firstLineDone = false, atStart = true;
    qint64 bomBytes = 0;
    while (!file_.atEnd()) {
        QByteArray piece = file_.read(pieceBytes);
        if (piece.isEmpty()) break;
        if (atStart && piece.startsWith("\xEF\xBB\xBF")) {
            piece.remove(0, 3);
            bomBytes = 3;
        }
        atStart = false;
        if (!firstLineDone) {
            const qsizetype end = piece.indexOf('\n');
            firstLine += end < 0 ? piece : piece.left(end);
            firstLineDone = end >= 0;
            if (firstLine.size() > maxRowBytes) throw tooLong(path, 1);
        }
        const QString decoded = utf8.decode(piece);  // decoded only to learn whether it is UTF-8
    }
    if (file_.error() != QFileDevice::NoError)
        throw store::Error(QStringLiteral("Não foi possível ler a planilha %1: %2")
                               .arg(path, file_.errorString()));
    utf8_ = !utf8.hasError();
    const char separator = separatorOf(firstLine);
    separator_ = QChar::fromLatin1(separator);
    file_.seek(bomBytes);

    parser_ = std::make_unique<Parser>();
    if (csv_init(&parser_->state, CSV_APPEND_NULL) != 0)
        throw store::Error(QStringLiteral("Sem memória para ler a planilha %1.").arg(path));
    csv_set_delim(&parser_->state, static_cast<unsigned char>(separator));
    csv_set_space_func(&parser_->state, noSpace);
    SheetRow first;
    if (!next(first))
        throw store::Error(
            QStringLiteral("A planilha %1 está vazia: falta a linha de títulos das colunas.")
                .arg(path));
    header_ = std::move(first.cells);
}

CsvRows::~CsvRows() {
    if (parser_) csv_free(&parser_->state);
}

// Feeds the parser the next line of the file, so that each row knows the line it begins on: a
// row begins on a line that the parser starts outside any row.
bool CsvRows::feedLine() {
    qsizetype end = pending_.indexOf('\n', at_);
    while (end < 0 && !file_.atEnd()) {
        // The lines already fed go before more of the file comes in.
        pending_.remove(0, at_);
        at_ = 0;
        if (pending_.size() > maxRowBytes) throw tooLong(path_, line_ + 1);
        const QByteArray piece = file_.read(pieceBytes);
        if (piece.isEmpty()) break;
        const qsizetype from = pending_.size();
        pending_ += piece;
        if (const qsizetype found = piece.indexOf('\n'); found >= 0) end = from + found;
    }
    if (file_.error() != QFileDevice::NoError)
        throw store::Error(QStringLiteral("Não foi possível ler a planilha %1: %2")
                               .arg(path_, file_.errorString()));
    if (at_ >= pending_.size()) return false;
    const qsizetype length = (end < 0 ? pending_.size() : end + 1) - at_;
    if (length > maxRowBytes + 1) throw tooLong(path_, line_ + 1);
    ++line_;
    csv_parser& p = parser_->state;
    if (p.pstate == 0) {
        parser_->recordLine = line_;
        rowStart_ = line_;
        rowBytes_ = 0;
    }
    rowBytes_ += length;
    if (rowBytes_ > maxRowBytes) throw tooLong(path_, rowStart_);
    const QByteArray text =
        utf8_ ? QByteArray() : fromWindows1252(pending_.mid(at_, length)).toUtf8();
    // libcsv splits bytes; the separators and quotes are ASCII, so UTF-8 passes through whole.
    const char* data = utf8_ ? pending_.constData() + at_ : text.constData();
    const size_t size = utf8_ ? size_t(length) : size_t(text.size());
    if (csv_parse(&p, data, size, onField, onRowEnd, parser_.get()) != size)
        throw store::Error(QStringLiteral("A planilha %1 não pode ser lida (linha %2): %3")
                               .arg(path_)
                               .arg(line_)
                               .arg(QString::fromUtf8(csv_strerror(csv_error(&p)))));
    at_ += length;
    return true;
}

bool CsvRows::next(SheetRow& row) {
    while (parser_->ready.empty()) {
        if (ended_) return false;
        if (!feedLine()) {
            csv_fini(&parser_->state, onField, onRowEnd, parser_.get());
            ended_ = true;
        }
    }
    row = std::move(parser_->ready.front());
    parser_->ready.pop_front();
    return true;
}

Sheet readSheet(const QString& path) {
    CsvRows rows(path);
    Sheet sheet;
    sheet.path = path;
    sheet.separator = rows.separator();
    sheet.utf8 = rows.utf8();
    sheet.header = rows.header();
    SheetRow row;
    while (rows.next(row)) sheet.rows.push_back(std::move(row));
    return sheet;
}

}  // namespace fielddata

#include "fielddata/csv_sheet.h"

#include <csv.h>

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>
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

struct Collector {
    QStringList cells;
    std::vector<SheetRow>* rows;
    int recordLine = 1;
};

void onField(void* data, size_t length, void* target) {
    auto* c = static_cast<Collector*>(target);
    c->cells << QString::fromUtf8(static_cast<const char*>(data), qsizetype(length));
}

void onRowEnd(int, void* target) {
    auto* c = static_cast<Collector*>(target);
    const bool filled = std::any_of(c->cells.begin(), c->cells.end(),
                                    [](const QString& s) { return !s.trimmed().isEmpty(); });
    if (filled) c->rows->push_back({c->recordLine, c->cells});
    c->cells.clear();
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

Sheet readSheet(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw store::Error(
            QStringLiteral("Não foi possível abrir a planilha %1: %2").arg(path, f.errorString()));
    QByteArray bytes = f.readAll();
    Sheet sheet;
    sheet.path = path;
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        sheet.utf8 = false;
        text = fromWindows1252(bytes);
    }
    // libcsv splits bytes; the separators and quotes are ASCII, so UTF-8 passes through whole.
    const QByteArray data = text.toUtf8();
    const qsizetype firstEnd = data.indexOf('\n');
    const char separator = separatorOf(firstEnd < 0 ? data : data.left(firstEnd));
    sheet.separator = QChar::fromLatin1(separator);

    csv_parser parser;
    if (csv_init(&parser, CSV_APPEND_NULL) != 0)
        throw store::Error(QStringLiteral("Sem memória para ler a planilha %1.").arg(path));
    csv_set_delim(&parser, static_cast<unsigned char>(separator));
    csv_set_space_func(&parser, noSpace);
    std::vector<SheetRow> all;
    Collector collector{{}, &all, 1};
    // Fed one line at a time, so that each row knows the line it begins on: a row begins on
    // a line that the parser starts outside any row.
    int line = 0;
    qsizetype pos = 0;
    while (pos < data.size()) {
        qsizetype end = data.indexOf('\n', pos);
        end = end < 0 ? data.size() : end + 1;
        ++line;
        if (parser.pstate == 0) collector.recordLine = line;
        if (csv_parse(&parser, data.constData() + pos, size_t(end - pos), onField, onRowEnd,
                      &collector) != size_t(end - pos)) {
            csv_free(&parser);
            throw store::Error(QStringLiteral("A planilha %1 não pode ser lida (linha %2): %3")
                                   .arg(path)
                                   .arg(line)
                                   .arg(QString::fromUtf8(csv_strerror(csv_error(&parser)))));
        }
        pos = end;
    }
    csv_fini(&parser, onField, onRowEnd, &collector);
    csv_free(&parser);
    if (all.empty())
        throw store::Error(
            QStringLiteral("A planilha %1 está vazia: falta a linha de títulos das colunas.")
                .arg(path));
    sheet.header = all.front().cells;
    sheet.rows.assign(all.begin() + 1, all.end());
    return sheet;
}

}  // namespace fielddata

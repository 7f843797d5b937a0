#include "fielddata/xlsx_sheet.h"

#include <zip.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QLocale>
#include <QXmlStreamReader>
#include <cmath>
#include <memory>
#include <optional>
#include <set>

#include "store/error.h"

namespace fielddata {

namespace {

// Excel keeps at most 32 767 characters in a cell; a longer text is a damaged or foreign file,
// refused before it can grow without bound.
constexpr qsizetype cellLimit = 32767;

QString noWorkbook(const QString& path, const QString& why) {
    return QStringLiteral("O arquivo %1 não é uma pasta de trabalho do Excel (.xlsx) legível: %2")
        .arg(path, why);
}

// An open package; closed without writing anything back (`zip_discard`).
struct Package {
    zip_t* zip = nullptr;
    QString path;
    ~Package() {
        if (zip) zip_discard(zip);
    }
};

// One part of the package, unpacked as QXmlStreamReader asks for more (`zip_fread`).
class PartDevice : public QIODevice {
public:
    PartDevice(Package& package, const QString& name) : package_(package), name_(name) {
        file_ = zip_fopen(package.zip, name.toUtf8().constData(), 0);
        if (file_) open(QIODevice::ReadOnly);
    }
    ~PartDevice() override {
        if (file_) zip_fclose(file_);
    }
    bool found() const { return file_ != nullptr; }
    bool failed() const { return failed_; }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        if (!file_ || maxSize <= 0) return 0;
        const zip_int64_t n = zip_fread(file_, data, zip_uint64_t(maxSize));
        if (n < 0) {
            failed_ = true;
            return -1;
        }
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    Package& package_;
    QString name_;
    zip_file_t* file_ = nullptr;
    bool failed_ = false;
};

// Throws the package's refusal when a part could not be read whole or its XML is not sound.
void checkRead(const Package& package, const QString& part, const PartDevice& device,
               const QXmlStreamReader& xml) {
    if (device.failed())
        throw store::Error(noWorkbook(
            package.path, QStringLiteral("a parte %1 está danificada (%2).")
                              .arg(part, QString::fromUtf8(zip_strerror(package.zip)))));
    if (xml.hasError() && xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
        throw store::Error(noWorkbook(package.path, QStringLiteral("a parte %1 está danificada "
                                                                   "(linha %2: %3).")
                                                        .arg(part)
                                                        .arg(xml.lineNumber())
                                                        .arg(xml.errorString())));
    if (xml.hasError())
        throw store::Error(
            noWorkbook(package.path, QStringLiteral("a parte %1 termina antes do fim.").arg(part)));
}

void openPackage(Package& package, const QString& path) {
    package.path = path;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw store::Error(
            QStringLiteral("Não foi possível abrir a planilha %1: %2").arg(path, f.errorString()));
    // A workbook protected by a password is an encrypted OLE compound file, not a zip package.
    if (f.peek(8) == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
        throw store::Error(QStringLiteral(
                               "A planilha %1 está protegida por senha (ou é do formato antigo "
                               ".xls): abra-a no programa de planilhas, retire a senha e salve-a "
                               "como .xlsx.")
                               .arg(path));
    f.close();
    int error = 0;
    package.zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!package.zip) {
        zip_error_t e;
        zip_error_init_with_code(&e, error);
        const QString why = QString::fromUtf8(zip_error_strerror(&e));
        zip_error_fini(&e);
        throw store::Error(noWorkbook(path, QStringLiteral("não é um pacote zip (%1).").arg(why)));
    }
}

// The target of a relationship, as a part name of the package: relative to the folder of the
// part that owns the relationships ("xl/"), or absolute ("/xl/worksheets/sheet1.xml").
QString partName(const QString& base, const QString& target) {
    if (target.startsWith(u'/')) return target.mid(1);
    QStringList parts = base.split(u'/', Qt::SkipEmptyParts);
    for (const QString& step : target.split(u'/', Qt::SkipEmptyParts)) {
        if (step == QLatin1String(".."))
            parts.removeLast();
        else if (step != QLatin1String("."))
            parts << step;
    }
    return parts.join(u'/');
}

struct WorkbookPart {
    struct SheetEntry {
        QString name, part;
    };
    std::vector<SheetEntry> sheets;
    QString sharedStrings = QStringLiteral("xl/sharedStrings.xml");
    QString styles = QStringLiteral("xl/styles.xml");
    bool date1904 = false;
};

WorkbookPart readWorkbook(Package& package) {
    WorkbookPart wb;
    QHash<QString, QString> targets;  // relationship id → part
    {
        const QString part = QStringLiteral("xl/_rels/workbook.xml.rels");
        PartDevice dev(package, part);
        if (!dev.found())
            throw store::Error(noWorkbook(package.path, QStringLiteral("falta a parte %1.").arg(part)));
        QXmlStreamReader xml(&dev);
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("Relationship")) {
                const auto a = xml.attributes();
                const QString target = partName(QStringLiteral("xl"), a.value("Target").toString());
                const QString type = a.value("Type").toString();
                targets[a.value("Id").toString()] = target;
                if (type.endsWith(QLatin1String("/sharedStrings"))) wb.sharedStrings = target;
                if (type.endsWith(QLatin1String("/styles"))) wb.styles = target;
            }
        }
        checkRead(package, part, dev, xml);
    }
    const QString part = QStringLiteral("xl/workbook.xml");
    PartDevice dev(package, part);
    if (!dev.found())
        throw store::Error(noWorkbook(package.path, QStringLiteral("falta a parte %1.").arg(part)));
    QXmlStreamReader xml(&dev);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        if (xml.name() == QLatin1String("workbookPr")) {
            const QString v = xml.attributes().value("date1904").toString();
            wb.date1904 = v == QLatin1String("1") || v == QLatin1String("true");
        } else if (xml.name() == QLatin1String("sheet")) {
            const auto a = xml.attributes();
            QString id;
            for (const QXmlStreamAttribute& at : a)
                if (at.name() == QLatin1String("id")) id = at.value().toString();
            wb.sheets.push_back({a.value("name").toString(), targets.value(id)});
        }
    }
    checkRead(package, part, dev, xml);
    if (wb.sheets.empty())
        throw store::Error(noWorkbook(package.path, QStringLiteral("a pasta não tem planilhas.")));
    return wb;
}

// All the text of an element (a shared string's runs, an inline string), phonetic runs left out.
QString stringItem(QXmlStreamReader& xml, const Package& package) {
    QString text;
    int depth = 1;
    bool inPhonetic = false;
    while (depth > 0 && !xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            if (xml.name() == QLatin1String("rPh")) inPhonetic = true;
            if (xml.name() == QLatin1String("t") && !inPhonetic) {
                text += xml.readElementText();
                --depth;
                if (text.size() > cellLimit)
                    throw store::Error(noWorkbook(
                        package.path,
                        QStringLiteral("uma célula tem mais de %1 caracteres.").arg(cellLimit)));
            }
        } else if (xml.isEndElement()) {
            --depth;
            if (xml.name() == QLatin1String("rPh")) inPhonetic = false;
        }
    }
    return text;
}

std::vector<QString> readSharedStrings(Package& package, const QString& part) {
    std::vector<QString> strings;
    PartDevice dev(package, part);
    if (!dev.found()) return strings;  // a workbook of numbers only has none
    QXmlStreamReader xml(&dev);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("si"))
            strings.push_back(stringItem(xml, package));
    }
    checkRead(package, part, dev, xml);
    return strings;
}

// Whether a number format shows a date or a time: the built-in date formats of ECMA-376
// (14–22, 45–47, and the East Asian 27–36 and 50–58), or a format code with a day, month,
// year, hour or second outside its quoted texts, escapes and bracketed colours.
bool isDateCode(const QString& code) {
    bool quoted = false, bracket = false, escaped = false;
    for (const QChar c : code) {
        if (escaped) {
            escaped = false;
            continue;
        }
        if (c == u'\\') {
            escaped = true;
        } else if (c == u'"') {
            quoted = !quoted;
        } else if (!quoted && c == u'[') {
            bracket = true;
        } else if (bracket && c == u']') {
            bracket = false;
        } else if (!quoted && !bracket) {
            const QChar l = c.toLower();
            if (l == u'd' || l == u'm' || l == u'y' || l == u'h' || l == u's') return true;
        }
    }
    return false;
}

bool isBuiltInDate(int id) {
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
           (id >= 50 && id <= 58);
}

// For each cell style (the `s` of a cell, an index of `cellXfs`), whether it shows a date.
std::vector<bool> readDateStyles(Package& package, const QString& part) {
    std::vector<bool> dateStyle;
    PartDevice dev(package, part);
    if (!dev.found()) return dateStyle;
    QXmlStreamReader xml(&dev);
    std::set<int> customDates;
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("numFmt")) {
                const auto a = xml.attributes();
                if (isDateCode(a.value("formatCode").toString()))
                    customDates.insert(a.value("numFmtId").toInt());
            } else if (xml.name() == QLatin1String("cellXfs")) {
                inCellXfs = true;
            } else if (inCellXfs && xml.name() == QLatin1String("xf")) {
                const int id = xml.attributes().value("numFmtId").toInt();
                dateStyle.push_back(isBuiltInDate(id) || customDates.count(id) > 0);
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) {
            inCellXfs = false;
        }
    }
    checkRead(package, part, dev, xml);
    return dateStyle;
}

// The column of a cell reference ("AB12" → 27, from 0); -1 when it has no letters.
int columnOf(QStringView ref) {
    int column = 0, letters = 0;
    for (const QChar c : ref) {
        const char16_t u = c.toUpper().unicode();
        if (u < u'A' || u > u'Z') break;
        column = column * 26 + (u - u'A' + 1);
        ++letters;
    }
    return letters ? column - 1 : -1;
}

QString numberText(double v) {
    return QString::number(v, 'f', QLocale::FloatingPointShortest);
}

// A date serial as the day it names: days since 1899-12-30 (which absorbs the 1900 leap day
// that Lotus and Excel count), or since 1904-01-01 in the 1904 system.
QString dateText(double serial, bool date1904) {
    const QDate base = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    const double days = std::floor(serial);
    const QDate day = base.addDays(qint64(days));
    const int minutes = int(std::lround((serial - days) * 24 * 60));
    QString text = day.toString(QStringLiteral("dd/MM/yyyy"));
    if (minutes > 0 && minutes < 24 * 60)
        text += QStringLiteral(" %1:%2")
                    .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                    .arg(minutes % 60, 2, 10, QLatin1Char('0'));
    return text;
}

struct CellContext {
    const Package& package;
    const std::vector<QString>& strings;
    const std::vector<bool>& dateStyle;
    bool date1904;
};

// The text of the cell element at which `xml` stands, read to its end.
QString cellText(QXmlStreamReader& xml, const CellContext& c) {
    const auto a = xml.attributes();
    const QString type = a.value("t").toString();
    const int style = a.hasAttribute("s") ? a.value("s").toInt() : 0;
    QString value;
    bool inlineFound = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == QLatin1String("c")) break;
        if (!xml.isStartElement()) continue;
        if (xml.name() == QLatin1String("v")) {
            value = xml.readElementText();
        } else if (xml.name() == QLatin1String("is")) {
            value = stringItem(xml, c.package);
            inlineFound = true;
        } else if (xml.name() == QLatin1String("f")) {
            xml.skipCurrentElement();
        }
    }
    if (value.size() > cellLimit)
        throw store::Error(noWorkbook(
            c.package.path, QStringLiteral("uma célula tem mais de %1 caracteres.").arg(cellLimit)));
    if (type == QLatin1String("s")) {
        bool ok = false;
        const qlonglong i = value.toLongLong(&ok);
        if (!ok || i < 0 || i >= qlonglong(c.strings.size()))
            throw store::Error(noWorkbook(
                c.package.path,
                QStringLiteral("uma célula cita o texto compartilhado %1, que não existe.")
                    .arg(value)));
        return c.strings[size_t(i)];
    }
    if (type == QLatin1String("inlineStr") || inlineFound || type == QLatin1String("str") ||
        type == QLatin1String("e"))
        return value;
    if (type == QLatin1String("d")) {
        const QDateTime when = QDateTime::fromString(value.trimmed(), Qt::ISODate);
        return when.isValid() ? when.date().toString(QStringLiteral("dd/MM/yyyy")) : value;
    }
    if (type == QLatin1String("b")) return value.trimmed() == QLatin1String("1") ? "1" : "0";
    if (value.isEmpty()) return value;
    bool ok = false;
    const double v = QLocale::c().toDouble(value.trimmed(), &ok);
    if (!ok || !std::isfinite(v)) return value;  // kept as written, refused where a number is due
    if (type != QLatin1String("d") && style >= 0 && size_t(style) < c.dateStyle.size() &&
        c.dateStyle[size_t(style)])
        return dateText(v, c.date1904);
    return numberText(v);
}

}  // namespace

bool isXlsxPath(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("xlsx") || suffix == QLatin1String("xlsm");
}

QStringList xlsxSheetNames(const QString& path) {
    Package package;
    openPackage(package, path);
    QStringList names;
    for (const auto& s : readWorkbook(package).sheets) names << s.name;
    return names;
}

struct XlsxRows::State {
    Package package;
    WorkbookPart workbook;
    const WorkbookPart::SheetEntry* entry = nullptr;
    std::vector<QString> strings;
    std::vector<bool> dateStyle;
    std::unique_ptr<PartDevice> device;
    std::unique_ptr<QXmlStreamReader> xml;
    int rowNumber = 0;

    // The next row with a cell filled, or false at the end of the sheet's data.
    bool nextFilled(SheetRow& row) {
        const CellContext context{package, strings, dateStyle, workbook.date1904};
        while (!xml->atEnd()) {
            xml->readNext();
            if (!xml->isStartElement() || xml->name() != QLatin1String("row")) continue;
            const QString r = xml->attributes().value("r").toString();
            rowNumber = r.isEmpty() ? rowNumber + 1 : r.toInt();
            QStringList cells;
            int next = 0;
            bool filled = false;
            while (!xml->atEnd()) {
                xml->readNext();
                if (xml->isEndElement() && xml->name() == QLatin1String("row")) break;
                if (!xml->isStartElement() || xml->name() != QLatin1String("c")) continue;
                const int at = columnOf(xml->attributes().value("r"));
                const int column = at >= 0 ? at : next;
                const QString text = cellText(*xml, context);
                if (column < next || column > 16383)
                    throw store::Error(noWorkbook(
                        package.path,
                        QStringLiteral("a linha %1 da planilha \"%2\" tem células fora de ordem.")
                            .arg(rowNumber)
                            .arg(entry->name)));
                while (cells.size() < column) cells << QString();
                cells << text;
                next = column + 1;
                filled = filled || !text.trimmed().isEmpty();
            }
            if (filled) {
                row.line = rowNumber;
                row.cells = std::move(cells);
                return true;
            }
        }
        checkRead(package, entry->part, *device, *xml);
        return false;
    }
};

XlsxRows::XlsxRows(const QString& path, const QString& sheetName) : state_(new State) {
    State& s = *state_;
    openPackage(s.package, path);
    s.workbook = readWorkbook(s.package);
    s.entry = &s.workbook.sheets.front();
    if (!sheetName.isEmpty()) {
        s.entry = nullptr;
        for (const auto& sheet : s.workbook.sheets)
            if (sheet.name.compare(sheetName, Qt::CaseInsensitive) == 0) s.entry = &sheet;
        if (!s.entry) {
            QStringList names;
            for (const auto& sheet : s.workbook.sheets) names << sheet.name;
            throw store::Error(QStringLiteral("A pasta de trabalho %1 não tem a planilha \"%2\"; "
                                              "tem: %3.")
                                   .arg(path, sheetName, names.join(QStringLiteral(", "))));
        }
    }
    s.strings = readSharedStrings(s.package, s.workbook.sharedStrings);
    s.dateStyle = readDateStyles(s.package, s.workbook.styles);
    s.device = std::make_unique<PartDevice>(s.package, s.entry->part);
    if (!s.device->found())
        throw store::Error(noWorkbook(path, QStringLiteral("falta a parte %1 da planilha \"%2\".")
                                                .arg(s.entry->part, s.entry->name)));
    s.xml = std::make_unique<QXmlStreamReader>(s.device.get());
    SheetRow first;
    if (!s.nextFilled(first))
        throw store::Error(QStringLiteral("A planilha \"%1\" de %2 não tem a linha de cabeçalho.")
                               .arg(s.entry->name, path));
    header_ = first.cells;
}

XlsxRows::~XlsxRows() = default;

QString XlsxRows::path() const {
    return state_->package.path;
}

QString XlsxRows::sheetName() const {
    return state_->entry->name;
}

bool XlsxRows::next(SheetRow& row) {
    return state_->nextFilled(row);
}

Sheet readXlsxSheet(const QString& path, const QString& sheetName) {
    XlsxRows rows(path, sheetName);
    Sheet sheet;
    sheet.path = path;
    sheet.separator = rows.separator();
    sheet.header = rows.header();
    for (SheetRow row; rows.next(row);) sheet.rows.push_back(row);
    return sheet;
}

}  // namespace fielddata

#include "reports/report_template.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringConverter>
#include <QStringDecoder>

#include "store/error.h"

namespace reports {

namespace {

store::Error templateError(const QString& path, const QString& what) {
    return store::Error(
        QStringLiteral("O modelo de relatório %1 não pode ser usado: %2").arg(path, what));
}

// "chave: valor" lines of the header comment; other lines are documentation.
void readHeader(const QString& header, const QString& path, ReportTemplate& t) {
    const QStringList lines = header.split(u'\n');
    for (QString line : lines) {
        line = line.trimmed();
        // The first colon splits the line, so a value may hold further colons. A line without one,
        // or starting with one, is skipped as documentation.
        const qsizetype colon = line.indexOf(u':');
        if (colon <= 0) continue;
        const QString key = line.left(colon).trimmed().toLower();
        const QString value = line.mid(colon + 1).trimmed();
        if (key == u"tabela") {
            // Splits at the last slash: "calc.mdb/0" gives "calc.mdb" and "0". With "a/b.mdb/0"
            // the file part keeps its slash, and the name check below refuses it.
            const qsizetype slash = value.lastIndexOf(u'/');
            if (slash <= 0 || slash == value.size() - 1)
                throw templateError(path,
                                    QStringLiteral("a linha \"tabela:\" deve ser "
                                                   "arquivo/tabela, como calc.mdb/0 (está \"%1\")")
                                        .arg(value));
            t.databaseFile = value.left(slash).trimmed();
            t.table = value.mid(slash + 1).trimmed();
            const QString problem = plainFileNameProblem(t.databaseFile);
            if (!problem.isEmpty()) throw templateError(path, problem);
        } else if (key == u"ordem") {
            // Appends, so a second "ordem" line adds fields after those of the first. Blank pieces
            // between commas are dropped.
            for (const QString& field : value.split(u',', Qt::SkipEmptyParts))
                if (!field.trimmed().isEmpty()) t.order << field.trimmed();
        } else if (key == u"orientacao" || key == u"orientação") {
            const QString v = value.toLower();
            if (v == u"paisagem")
                t.orientation = Orientation::Landscape;
            else if (v == u"retrato")
                t.orientation = Orientation::Portrait;
            else
                throw templateError(path, QStringLiteral("a orientação deve ser \"retrato\" ou "
                                                         "\"paisagem\" (está \"%1\")")
                                              .arg(value));
        }
    }
}

}  // namespace

QString plainFileNameProblem(const QString& name) {
    if (name.trimmed().isEmpty()) return QStringLiteral("o nome do arquivo está vazio");
    if (name == u"." || name == u"..")
        return QStringLiteral("\"%1\" não é nome de arquivo").arg(name);
    // The colon is refused along with both slashes, because on Windows it can introduce a drive.
    for (const QChar c : name) {
        if (c == u'/' || c == u'\\' || c == u':')
            return QStringLiteral(
                       "o nome \"%1\" não pode conter \"%2\": só arquivos da pasta da "
                       "população podem ser lidos")
                .arg(name, QString(c));
        if (c.unicode() < 0x20 || c.category() == QChar::Other_Control)
            return QStringLiteral("o nome \"%1\" contém um caractere de controle").arg(name);
    }
    return {};
}

ReportTemplate parseTemplate(const QString& text, const QString& path) {
    ReportTemplate t;
    t.path = path;
    QString rest = text;
    // A byte order mark is not white space to trimmed(), so left in place it would make the header
    // comment look like part of the body.
    if (rest.startsWith(QChar(0xFEFF))) rest.remove(0, 1);
    const qsizetype start = rest.indexOf(QStringLiteral("<!--"));
    // Only a comment with nothing but white space before it is the header; a later one stays in
    // the body.
    if (start >= 0 && rest.left(start).trimmed().isEmpty()) {
        // The search starts after the four characters of the opening mark. For "<!--x-->" the end
        // is 5, the header "x", and the body begins at 8.
        const qsizetype end = rest.indexOf(QStringLiteral("-->"), start + 4);
        if (end < 0)
            throw templateError(path,
                                QStringLiteral("o comentário do início não se fecha com -->"));
        readHeader(rest.mid(start + 4, end - start - 4), path, t);
        rest = rest.mid(end + 3);
    }
    t.body = rest;
    return t;
}

QString templateTitle(const QString& path) {
    // The shortest match ends at the first closing tag, and the dot also matches line breaks, so a
    // heading may span lines.
    static const QRegularExpression heading(
        QStringLiteral("<h1[^>]*>(.*?)</h1>"),
        QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression marks(QStringLiteral("<[^>]*>|\\{\\{[^}]*\\}\\}"));
    try {
        const auto m = heading.match(readTemplate(path).body);
        if (m.hasMatch()) {
            QString title = m.captured(1);
            title.remove(marks);
            title.replace(QStringLiteral("&#8212;"), QStringLiteral("—"));
            title.replace(QStringLiteral("&#8211;"), QStringLiteral("–"));
            // Replaced last, so that "&amp;#8212;" comes out as the literal "&#8212;" and not as a
            // dash.
            title.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
            title = title.simplified();
            if (!title.isEmpty()) return title;
        }
    } catch (const store::Error&) {
    }
    // Reached when there is no heading, when nothing is left of it without its marks, or when the
    // template cannot be read.
    return QFileInfo(path).fileName();
}

QStringList populationTemplates(const store::Population& population) {
    QStringList names =
        QDir(population.folder())
            .entryList({QStringLiteral("*.rpt")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    return names;
}

ReportTemplate readTemplate(const QString& path) {
    QFile file(path);
    if (!QFileInfo(path).isFile())
        throw store::Error(QStringLiteral("O modelo de relatório %1 não existe.").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        throw store::Error(QStringLiteral("O modelo de relatório %1 não pode ser lido: %2")
                               .arg(path, file.errorString()));
    // The largest shipped template has a few kilobytes: a file far beyond that is no template,
    // and reading it whole would take memory in proportion to the mistake.
    constexpr qint64 maxTemplateBytes = 1 << 20;
    const QByteArray bytes = file.read(maxTemplateBytes + 1);
    if (bytes.size() > maxTemplateBytes)
        throw templateError(path, QStringLiteral("o arquivo passa de 1 MB (um modelo tem poucos "
                                                 "kilobytes)"));
    QStringDecoder decode(QStringConverter::Utf8);
    const QString text = decode(bytes);
    if (decode.hasError()) throw templateError(path, QStringLiteral("o arquivo não é texto UTF-8"));
    return parseTemplate(text, path);
}

}  // namespace reports

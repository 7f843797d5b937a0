#include "fielddata/form_exports.h"

#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <QTemporaryDir>
#include <cmath>

#include "fielddata/csv_sheet.h"
#include "fielddata/form_names.h"
#include "fielddata/xlsx_sheet.h"
#include "store/error.h"

namespace fielddata {

namespace {

// The name of the question a column holds, lower case: the last step of a group path
// ("arvore/cap" → "cap", "meta-instanceID" → "instanceid"); the parts of a geopoint split by
// ODK Central keep their part ("coordenadas-Latitude" → "coordenadas:latitude").
QString questionOf(const QString& column) {
    QString name = column.trimmed();
    name = name.mid(name.lastIndexOf(u'/') + 1);
    const qsizetype dash = name.lastIndexOf(u'-');
    if (dash > 0) {
        const QString part = name.mid(dash + 1).toLower();
        if (part == u"latitude" || part == u"longitude" || part == u"altitude" ||
            part == u"accuracy") {
            const QString prefix = name.left(dash);
            return prefix.mid(prefix.lastIndexOf(u'-') + 1).toLower() + u':' + part;
        }
        name = name.mid(dash + 1);
    }
    return name.toLower();
}

// A sheet's cells by question name.
struct Table {
    QString file;
    QHash<QString, int> at;  // question → column
    std::vector<SheetRow> rows;

    QString cell(const SheetRow& row, const QString& question) const {
        const int i = at.value(question, -1);
        return i >= 0 && i < row.cells.size() ? row.cells[i].trimmed() : QString();
    }
    bool has(const QString& question) const { return at.contains(question); }
};

Table tableOf(const Sheet& sheet, const QString& file) {
    Table t;
    t.file = file;
    for (int i = 0; i < sheet.header.size(); ++i) {
        const QString q = questionOf(sheet.header[i]);
        if (!q.isEmpty() && !t.at.contains(q)) t.at[q] = i;
    }
    t.rows = sheet.rows;
    return t;
}

std::optional<double> number(const QString& text) {
    bool ok = false;
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

// The geopoint of a submission: its split parts, or "lat lon alt precisão" in one cell.
void readGeopoint(const Table& t, const SheetRow& row, FormSubmission& s) {
    const QString c = form::coordinates;
    const auto lat = number(t.cell(row, c + QStringLiteral(":latitude")));
    const auto lon = number(t.cell(row, c + QStringLiteral(":longitude")));
    if (lat && lon) {
        s.latitude = lat;
        s.longitude = lon;
        return;
    }
    const auto klat = number(t.cell(row, QStringLiteral("_%1_latitude").arg(c)));
    const auto klon = number(t.cell(row, QStringLiteral("_%1_longitude").arg(c)));
    if (klat && klon) {
        s.latitude = klat;
        s.longitude = klon;
        return;
    }
    const QStringList parts = t.cell(row, c).split(u' ', Qt::SkipEmptyParts);
    if (parts.size() >= 2) {
        const auto a = number(parts[0]), b = number(parts[1]);
        if (a && b) {
            s.latitude = a;
            s.longitude = b;
        }
    }
}

const QStringList headerQuestions = {form::unit, form::date, form::crew, form::stratum};
const QStringList treeQuestions = {form::number, form::subPlot, form::stake,  form::code,
                                   form::otherCode, form::cap, form::height, form::quality,
                                   form::remarks};

void requireUnitColumn(const Table& t, const QString& path) {
    if (!t.has(form::unit))
        throw store::Error(
            QStringLiteral("A exportação %1 não tem a coluna \"%2\" do formulário de campo em %3: "
                           "exporte as submissões do formulário gerado pelo programa, com os "
                           "nomes das perguntas (no KoboToolbox, \"valores e cabeçalhos XML\").")
                .arg(path, form::unit, t.file));
}

FormSubmission submissionOf(const Table& t, const SheetRow& row) {
    FormSubmission s;
    s.line = row.line;
    for (const QString& q : headerQuestions) s.values[q] = t.cell(row, q);
    readGeopoint(t, row, s);
    return s;
}

FormTree treeOf(const Table& t, const SheetRow& row) {
    FormTree tree;
    tree.line = row.line;
    for (const QString& q : treeQuestions) tree.values[q] = t.cell(row, q);
    return tree;
}

// Gives each row of the repeat's file to the submission its `parentColumn` names (`byParent`: the
// submission's position by that key). A row of a submission left aside by the tool's review
// (`leftAside`) is left aside with it; a row of no submission of the export is refused.
void attachTrees(FormExport& out, const Table& trees, const QString& parentColumn,
                 const QHash<QString, size_t>& byParent, const QSet<QString>& leftAside) {
    for (const SheetRow& row : trees.rows) {
        const QString parent = trees.cell(row, parentColumn);
        const auto it = byParent.constFind(parent);
        if (it == byParent.constEnd()) {
            if (leftAside.contains(parent)) continue;
            throw store::Error(QStringLiteral("A exportação %1: a árvore da linha %2 de %3 é da "
                                              "submissão %4, que não está em %5.")
                                   .arg(out.path)
                                   .arg(row.line)
                                   .arg(out.treeFile, parent, out.mainFile));
        }
        out.submissions[*it].trees.push_back(treeOf(trees, row));
    }
}

// ODK Central: the main file and the repeat's file, joined by KEY / PARENT_KEY.
FormExport centralExport(const QString& path, const QString& folder) {
    const QDir dir(folder);
    QString mainPath, treePath;
    for (const QFileInfo& f : dir.entryInfoList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name)) {
        if (f.completeBaseName().endsWith(QStringLiteral("-") + form::tree, Qt::CaseInsensitive))
            treePath = f.filePath();
        else if (mainPath.isEmpty() && !f.completeBaseName().contains(u'-'))
            mainPath = f.filePath();
    }
    if (mainPath.isEmpty() || treePath.isEmpty())
        throw store::Error(QStringLiteral("A exportação %1 não tem os dois arquivos CSV do ODK "
                                          "Central (o das submissões e o das árvores, "
                                          "\"…-%2.csv\").")
                               .arg(path, form::tree));
    FormExport out;
    out.path = path;
    out.tool = QStringLiteral("ODK Central");
    out.mainFile = QFileInfo(mainPath).fileName();
    out.treeFile = QFileInfo(treePath).fileName();
    const Table main = tableOf(readSheet(mainPath), out.mainFile);
    const Table trees = tableOf(readSheet(treePath), out.treeFile);
    requireUnitColumn(main, path);
    if (!main.has(QStringLiteral("key")) || !trees.has(QStringLiteral("parent_key")))
        throw store::Error(QStringLiteral("A exportação %1 não tem as colunas KEY e PARENT_KEY que "
                                          "ligam as árvores às submissões.")
                               .arg(path));
    QHash<QString, size_t> byKey;
    QSet<QString> rejected;
    for (const SheetRow& row : main.rows) {
        if (main.cell(row, QStringLiteral("reviewstate")).compare(u"rejected", Qt::CaseInsensitive) ==
            0) {
            out.notes << QStringLiteral("Submissão %1 (%2, linha %3) rejeitada no ODK Central: "
                                        "deixada de fora.")
                             .arg(main.cell(row, QStringLiteral("key")), out.mainFile)
                             .arg(row.line);
            rejected.insert(main.cell(row, QStringLiteral("key")));
            continue;
        }
        FormSubmission s = submissionOf(main, row);
        s.instance = main.cell(row, QStringLiteral("key"));
        if (s.instance.isEmpty()) s.instance = main.cell(row, QStringLiteral("instanceid"));
        byKey[s.instance] = out.submissions.size();
        out.submissions.push_back(std::move(s));
    }
    attachTrees(out, trees, QStringLiteral("parent_key"), byKey, rejected);
    return out;
}

QString unzipTo(const QString& path, const QString& folder) {
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!zip)
        throw store::Error(QStringLiteral("A exportação %1 não é um arquivo zip legível.").arg(path));
    const zip_int64_t n = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const QString name = QString::fromUtf8(zip_get_name(zip, zip_uint64_t(i), 0));
        // Only the CSV files at the top of the package, under their own base names: a name with
        // a folder in it (media/…, ../…) never leaves the temporary folder.
        if (!name.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive) || name.contains(u'/') ||
            name.contains(u'\\'))
            continue;
        zip_file_t* in = zip_fopen_index(zip, zip_uint64_t(i), 0);
        QFile out(QDir(folder).filePath(QFileInfo(name).fileName()));
        bool ok = in && out.open(QIODevice::WriteOnly);
        char buffer[65536];
        for (zip_int64_t got = 0; ok && (got = zip_fread(in, buffer, sizeof buffer)) != 0;) {
            if (got < 0 || out.write(buffer, got) != got) ok = false;
        }
        if (in) zip_fclose(in);
        if (!ok) {
            zip_discard(zip);
            throw store::Error(QStringLiteral("A exportação %1 está danificada (%2).").arg(path, name));
        }
    }
    zip_discard(zip);
    return folder;
}

// KoboToolbox: the main sheet first and the repeat's sheet, joined by _index / _parent_index.
FormExport koboExport(const QString& path) {
    const QStringList sheets = xlsxSheetNames(path);
    QString treeSheet;
    for (const QString& s : sheets)
        if (s.compare(form::tree, Qt::CaseInsensitive) == 0) treeSheet = s;
    FormExport out;
    out.path = path;
    out.tool = QStringLiteral("KoboToolbox");
    out.mainFile = QStringLiteral("planilha %1").arg(sheets.value(0));
    out.treeFile = QStringLiteral("planilha %1").arg(treeSheet);
    const Table main = tableOf(readXlsxSheet(path, sheets.value(0)), out.mainFile);
    const Table trees = tableOf(readXlsxSheet(path, treeSheet), out.treeFile);
    requireUnitColumn(main, path);
    if (!main.has(QStringLiteral("_index")) || !trees.has(QStringLiteral("_parent_index")))
        throw store::Error(QStringLiteral("A exportação %1 não tem as colunas _index e "
                                          "_parent_index que ligam as árvores às submissões.")
                               .arg(path));
    QHash<QString, size_t> byIndex;
    QSet<QString> left;
    for (const SheetRow& row : main.rows) {
        const QString index = main.cell(row, QStringLiteral("_index"));
        if (main.cell(row, QStringLiteral("_validation_status"))
                .contains(QStringLiteral("not_approved"))) {
            out.notes << QStringLiteral("Submissão da linha %1 (%2) não aprovada no KoboToolbox: "
                                        "deixada de fora.")
                             .arg(row.line)
                             .arg(out.mainFile);
            left.insert(index);
            continue;
        }
        FormSubmission s = submissionOf(main, row);
        // An edited submission keeps its first identity in rootUuid.
        for (const char* q : {"rootuuid", "_uuid", "instanceid"}) {
            QString id = main.cell(row, QString::fromLatin1(q));
            if (id.isEmpty()) continue;
            if (!id.startsWith(QStringLiteral("uuid:"))) id.prepend(QStringLiteral("uuid:"));
            s.instance = id;
            break;
        }
        byIndex[index] = out.submissions.size();
        out.submissions.push_back(std::move(s));
    }
    attachTrees(out, trees, QStringLiteral("_parent_index"), byIndex, left);
    return out;
}

}  // namespace

bool isFormExport(const QString& path) {
    const QFileInfo f(path);
    if (f.isDir()) return true;
    if (f.suffix().compare(QStringLiteral("zip"), Qt::CaseInsensitive) == 0) return true;
    if (!isXlsxPath(path) || !f.isFile()) return false;
    try {
        for (const QString& s : xlsxSheetNames(path))
            if (s.compare(form::tree, Qt::CaseInsensitive) == 0) return true;
    } catch (const store::Error&) {
        // not a workbook: the sheet import says what is wrong with it
    }
    return false;
}

FormExport readFormExport(const QString& path) {
    const QFileInfo f(path);
    FormExport out;
    if (f.isDir()) {
        out = centralExport(path, path);
    } else if (f.suffix().compare(QStringLiteral("zip"), Qt::CaseInsensitive) == 0) {
        QTemporaryDir unpacked;
        if (!unpacked.isValid())
            throw store::Error(
                QStringLiteral("Não foi possível criar uma pasta temporária para abrir %1.").arg(path));
        out = centralExport(path, unzipTo(path, unpacked.path()));
    } else {
        out = koboExport(path);
    }
    for (const FormSubmission& s : out.submissions)
        if (s.instance.isEmpty())
            throw store::Error(QStringLiteral("A exportação %1: a submissão da linha %2 de %3 não "
                                              "tem identificação (instanceID).")
                                   .arg(path)
                                   .arg(s.line)
                                   .arg(out.mainFile));
    return out;
}

}  // namespace fielddata

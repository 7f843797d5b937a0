#include "fielddata/form_import.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <array>
#include <cmath>

#include "fielddata/form_exports.h"
#include "fielddata/form_names.h"
#include "fielddata/sample_number.h"
#include "fielddata/sheet_rows.h"
#include "fielddata/strata_register.h"
#include "store/imported_submissions.h"

namespace fielddata {

namespace {

// The trees of the new submissions as the rows of a field sheet, each named by its submission.
class SubmissionRows : public RowSource {
public:
    SubmissionRows(QString path, std::vector<SheetRow> rows)
        : path_(std::move(path)), rows_(std::move(rows)) {}
    QString path() const override { return path_; }
    QChar separator() const override { return u';'; }
    const QStringList& header() const override { return header_; }
    bool next(SheetRow& row) override {
        if (at_ >= rows_.size()) return false;
        row = rows_[at_++];
        return true;
    }

private:
    QString path_;
    std::vector<SheetRow> rows_;
    size_t at_ = 0;
    const QStringList header_ = {
        QStringLiteral("UP"),    QStringLiteral("US"),     QStringLiteral("Piq"),
        QStringLiteral("Nº"),    QStringLiteral("Código"), QStringLiteral("CAP"),
        QStringLiteral("H_Com"), QStringLiteral("QL"),     QStringLiteral("Observações")};
};

// Decimal degrees as the header stores them: whole degrees, whole minutes, seconds with two
// decimals at most and the decimal comma, and the hemisphere's letter.
std::array<QString, 4> dms(double degrees, bool latitude) {
    const QString hemisphere = latitude ? (degrees < 0 ? "S" : "N") : (degrees < 0 ? "W" : "E");
    double rest = std::fabs(degrees);
    // Rounded to hundredths of a second first, so that 59,999″ becomes the next minute.
    const long long hundredths = std::llround(rest * 3600 * 100);
    const long long d = hundredths / (3600 * 100);
    const long long m = (hundredths / (60 * 100)) % 60;
    const double s = double(hundredths % (60 * 100)) / 100.0;
    QString sec = QString::number(s, 'f', 2);
    while (sec.contains(u'.') && (sec.endsWith(u'0') || sec.endsWith(u'.'))) sec.chop(1);
    sec.replace(u'.', u',');
    return {QString::number(d), QString::number(m), sec, hemisphere};
}

// "2026-11-03" (as both tools export a date) as the header stores it, "03/11/2026".
QString headerDate(const QString& text) {
    const QDate d = QDate::fromString(text.left(10), Qt::ISODate);
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : text;
}

std::vector<std::pair<QString, QVariant>> headerFieldsOf(const FormSubmission& s,
                                                         const std::vector<Stratum>& strata) {
    std::vector<std::pair<QString, QVariant>> fields;
    const auto put = [&](const char* field, const QString& value) {
        if (!value.isEmpty()) fields.emplace_back(QString::fromUtf8(field), value);
    };
    put("Data", headerDate(s.values.value(form::date)));
    put("Responsável", s.values.value(form::crew));
    QString stratum = s.values.value(form::stratum);
    for (const Stratum& r : strata)
        if (form::stratumChoice(r.name) == stratum) stratum = r.name.trimmed();
    put("Fisionomia", stratum);
    if (s.latitude && s.longitude && std::fabs(*s.latitude) <= 90 &&
        std::fabs(*s.longitude) <= 180) {
        const auto lat = dms(*s.latitude, true), lon = dms(*s.longitude, false);
        const char* latFields[] = {"Lat_g", "Lat_m", "Lat_s", "Lat_o"};
        const char* lonFields[] = {"Long_g", "Long_m", "Long_s", "Long_o"};
        for (int i = 0; i < 4; ++i) {
            put(latFields[i], lat[size_t(i)]);
            put(lonFields[i], lon[size_t(i)]);
        }
    }
    return fields;
}

}  // namespace

QString FormImportSummary::text() const {
    QStringList lines{QStringLiteral("Exportação do %1: %2").arg(tool, path),
                      QStringLiteral("Submissões: %1 na exportação, %2 importadas agora, %3 já "
                                     "importadas antes (deixadas como estavam).")
                          .arg(submissions)
                          .arg(added)
                          .arg(known)};
    lines << notes;
    if (added > 0)
        lines << trees.text();
    else
        lines << QStringLiteral("Nenhuma submissão nova: nada foi gravado.");
    return lines.join(u'\n');
}

FormImportSummary importFormExport(const store::Population& population, const QString& exportPath,
                                   SheetImportOptions options, const host::ProgressFn& progress) {
    const FormExport data = readFormExport(exportPath);
    FormImportSummary summary;
    summary.path = exportPath;
    summary.tool = data.tool;
    summary.submissions = int(data.submissions.size());
    summary.notes = data.notes;

    const QSet<QString> known = store::importedSubmissions(population);
    const std::vector<Stratum> strata = readStrata(population);
    std::vector<SheetRow> rows;
    QStringList fresh;
    QSet<QString> seen;
    for (const FormSubmission& s : data.submissions) {
        if (known.contains(s.instance) || seen.contains(s.instance)) {
            ++summary.known;
            continue;
        }
        seen.insert(s.instance);
        fresh << s.instance;
        const QString unit = s.values.value(form::unit);
        const QString padded = padSampleNumber(unit);
        if (!padded.isEmpty() && !options.headerFields.count(padded))
            options.headerFields[padded] = headerFieldsOf(s, strata);
        int k = 0;
        for (const FormTree& t : s.trees) {
            ++k;
            const auto v = [&](const QString& q) { return t.values.value(q); };
            QString code = v(form::code);
            if (code == form::otherCodeChoice) code = v(form::otherCode);
            SheetRow row;
            row.line = t.line;
            row.place = QStringLiteral("%1, linha %2 (submissão %3, UP %4, árvore %5)")
                            .arg(data.treeFile)
                            .arg(t.line)
                            .arg(s.instance, unit)
                            .arg(k);
            row.cells = {unit,         v(form::subPlot), v(form::stake),   v(form::number), code,
                         v(form::cap), v(form::height),  v(form::quality), v(form::remarks)};
            rows.push_back(std::move(row));
        }
        if (s.trees.empty() && !padded.isEmpty()) options.emptyUnits << padded;
    }
    summary.added = int(fresh.size());
    if (fresh.isEmpty()) return summary;

    const QString date =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    options.again = true;  // a later export of the same form holds the earlier submissions too
    options.alsoRecord = [fresh, date](store::Database& arboreal) {
        store::recordImportedSubmissions(arboreal, fresh, date);
    };
    // A folder is recorded with the import by its main file, whose content it holds.
    const QString recorded =
        QFileInfo(exportPath).isDir() ? QDir(exportPath).filePath(data.mainFile) : exportPath;
    SubmissionRows source(recorded, std::move(rows));
    summary.trees = importSheet(population, source, options, progress);
    return summary;
}

}  // namespace fielddata

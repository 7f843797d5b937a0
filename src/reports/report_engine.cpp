#include "reports/report_engine.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "reports/report_render.h"
#include "reports/report_table.h"
#include "reports/shipped_templates.h"
#include "store/error.h"
#include "store/population_db.h"

namespace reports {

namespace {

// A path of the population folder itself (links resolved), or an error naming it.
void requireInside(const QString& path, const QString& folder) {
    const QString file = QFileInfo(path).canonicalFilePath();
    const QString root = QFileInfo(folder).canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist, so this test comes before the
    // folder comparison, which would otherwise blame the location.
    if (file.isEmpty())
        throw store::Error(
            QStringLiteral("Arquivo de banco de dados não encontrado: %1").arg(path));
    // Compared with links resolved. The file must lie directly in the folder; one in a subfolder
    // is refused too.
    if (root.isEmpty() || QFileInfo(file).absolutePath() != root)
        throw store::Error(QStringLiteral("O banco de dados %1 não está na pasta da população %2; "
                                          "um relatório só lê arquivos da população.")
                               .arg(path, folder));
}

}  // namespace

RenderedReport renderReport(const ReportRequest& request) {
    if (const QString problem = plainFileNameProblem(request.templateName); !problem.isEmpty())
        throw store::Error(QStringLiteral("Modelo de relatório inválido: %1.").arg(problem));
    const QString templatePath = populationTemplatePath(request.population, request.templateName);
    const ReportTemplate tmpl = readTemplate(templatePath);

    QString database, table;
    if (!tmpl.databaseFile.isEmpty()) {
        database = request.dataFile0.isEmpty() ? request.population.file(tmpl.databaseFile)
                                               : request.dataFile0;
        table = tmpl.table;
    } else if (!request.boundDatabase.isEmpty()) {
        database = request.dataFile0.isEmpty() ? request.boundDatabase : request.dataFile0;
        table = request.boundTable;
    }

    ReportContext context;
    context.population = request.population;
    context.printedAt = request.printedAt;
    context.title = headingLine(request.population);
    context.facts = loadPopulationFacts(request.population);
    if (!database.isEmpty()) {
        requireInside(database, request.population.folder());
        context.table = loadReportTable(database, table, tmpl.order);
    }

    RenderedReport report;
    report.name = QFileInfo(templatePath).fileName();
    report.title = context.title;
    report.content = renderReportContent(tmpl, std::move(context));
    report.orientation = tmpl.orientation;
    report.population = request.population;
    report.printedAt = request.printedAt;
    return report;
}

void runReport(const ReportRequest& request, ReportSink& sink) {
    sink.print(renderReport(request));
}

QString pdfPathFor(const QString& folder, const QString& templateName) {
    // completeBaseName cuts at the last point, so a.b.rpt becomes a.b.pdf.
    return QDir(folder).filePath(QFileInfo(templateName).completeBaseName() +
                                 QStringLiteral(".pdf"));
}

void PdfFolderSink::print(const RenderedReport& report) {
    long long place;
    {
        const QMutexLocker lock(&lock_);
        place = next_++;
    }
    write(place, report);
}

void PdfFolderSink::printAt(int place, const RenderedReport& report) {
    write(place, report);
}

void PdfFolderSink::write(long long place, const RenderedReport& report) {
    const QString path = pdfPathFor(folder_, report.name);
    {
        const QMutexLocker lock(&lock_);
        if (!QDir().mkpath(folder_))
            throw store::Error(QStringLiteral("A pasta %1 não pode ser criada.").arg(folder_));
    }
    writePdf(report, path);
    const QMutexLocker lock(&lock_);
    written_.emplace_back(place, path);
}

QStringList PdfFolderSink::written() const {
    const QMutexLocker lock(&lock_);
    std::vector<std::pair<long long, QString>> byPlace = written_;
    std::stable_sort(byPlace.begin(), byPlace.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList paths;
    for (const auto& p : byPlace) paths << p.second;
    return paths;
}

}  // namespace reports

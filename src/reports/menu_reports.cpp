#include "reports/menu_reports.h"

#include <QFileInfo>

#include "reports/processing_reports.h"
#include "store/error.h"
#include "store/population_db.h"
#include "store/population_units.h"
#include "store/record_set.h"

namespace reports {

namespace {

void run(const store::Population& population, const char* templateName,
         const store::DataSource& bound, const QString& dataFile0, ReportSink& sink) {
    ReportRequest request;
    request.population = population;
    request.templateName = QString::fromUtf8(templateName);
    request.dataFile0 = dataFile0;
    request.boundDatabase = bound.databasePath();
    request.boundTable = bound.tableName();
    runReport(request, sink);
}

QString mainDatabase(const store::Population& population) {
    return population.arboreal();
}

}  // namespace

void printVariablesReport(const store::Population& population, store::DataSource& variables,
                          ReportSink& sink) {
    variables.refresh();
    run(population, "var.rpt", variables, {}, sink);
}

void printHeadersReport(const store::Population& population, store::DataSource& headers,
                        ReportSink& sink) {
    headers.setDatabase(mainDatabase(population));
    headers.setTable(QStringLiteral("Cab_Amostra"));
    headers.refresh();
    run(population, "cabeca.rpt", headers, mainDatabase(population), sink);
}

void printSpeciesReport(const store::Population& population, store::DataSource& speciesRegister,
                        ReportSink& sink) {
    speciesRegister.setDatabase(mainDatabase(population));
    speciesRegister.setTable(QStringLiteral("Cad_Espécies"));
    speciesRegister.refresh();
    run(population, "espécies.rpt", speciesRegister, mainDatabase(population), sink);
}

void printStructureReport(const store::Population& population, const QString& templateName,
                          ReportSink& sink) {
    ReportRequest request;
    request.population = population;
    request.templateName = templateName;
    runReport(request, sink);
}

QStringList sampleChoices(const store::Population& population, store::DataSource& headers) {
    headers.point(mainDatabase(population), QStringLiteral("Cab_Amostra"));
    headers.refresh();
    return store::trimmedNumbers(store::populationUnits(population));
}

bool printSampleReport(const store::Population& population, const QString& chosen,
                       store::DataSource& headingLine, store::DataSource& trees, ReportSink& sink) {
    if (chosen == samplePrompt) return false;
    const QString number = chosen.trimmed();
    if (const QString problem = store::sampleNumberProblem(number); !problem.isEmpty())
        throw store::Error(problem);
    const QString unit = population.unit(number);
    if (!QFileInfo(unit).isFile())
        throw store::Error(
            QStringLiteral("A amostra de campo %1 não tem banco de dados: %2 não existe.")
                .arg(number, unit));

    headingLine.refresh();
    store::RecordSet& title = headingLine.records();
    title.moveFirst();
    if (title.eof())
        throw store::Error(
            QStringLiteral("A tabela Tit de %1 não tem registro para a linha de título.")
                .arg(headingLine.databasePath()));
    const QVariant heading = title.value(QStringLiteral("a"));
    title.edit();
    title.setValue(QStringLiteral("a"), chosen);
    title.update();
    headingLine.notifyChanged();
    // The heading line of the other reports comes back once the field data are printed (also
    // when they could not be): it is not left at the sample number.
    const auto restore = [&] {
        headingLine.refresh();
        store::RecordSet& back = headingLine.records();
        back.moveFirst();
        if (back.eof()) return;
        back.edit();
        back.setValue(QStringLiteral("a"), heading);
        back.update();
        headingLine.notifyChanged();
    };
    try {
        if (!trees.pointsAt(unit) || !trees.isOpen()) {
            trees.point(unit, QStringLiteral("0"));
            trees.refresh();
        }
        trees.moveFirst();
        run(population, "amostra.rpt", headingLine, unit, sink);
    } catch (...) {
        restore();
        throw;
    }
    restore();
    return true;
}

void printTemplate(const store::Population& population, const QString& templateName,
                   const QString& sample, ReportSink& sink) {
    if (templateName.compare(QStringLiteral("amostra.rpt"), Qt::CaseInsensitive) == 0) {
        store::DataSource headingLine(QStringLiteral("Data3")), trees(QStringLiteral("Data2"));
        headingLine.point(population.title(), QStringLiteral("Tit"));
        printSampleReport(population, sample, headingLine, trees, sink);
    } else if (templateName.compare(QStringLiteral("var.rpt"), Qt::CaseInsensitive) == 0) {
        store::DataSource variables(QStringLiteral("Data7"));
        variables.point(population.variables(), QStringLiteral("0"));
        printVariablesReport(population, variables, sink);
    } else if (templateName.compare(QStringLiteral("cabeca.rpt"), Qt::CaseInsensitive) == 0) {
        store::DataSource headers(QStringLiteral("Data1"));
        printHeadersReport(population, headers, sink);
    } else if (templateName.compare(QStringLiteral("espécies.rpt"), Qt::CaseInsensitive) == 0) {
        store::DataSource speciesRegister(QStringLiteral("Data4"));
        printSpeciesReport(population, speciesRegister, sink);
    } else {
        ReportRequest request;
        request.population = population;
        request.templateName = templateName;
        for (const ProcessingReport& r : processingReports())
            if (templateName.compare(QString::fromUtf8(r.templateName), Qt::CaseInsensitive) == 0) {
                request.boundDatabase = population.file(QString::fromUtf8(r.databaseFile));
                request.boundTable = QString::fromUtf8(r.table);
            }
        runReport(request, sink);
    }
}

}  // namespace reports

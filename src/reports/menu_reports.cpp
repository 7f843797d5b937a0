#include "reports/menu_reports.h"

#include <QFileInfo>

#include "reports/processing_reports.h"
#include "store/error.h"
#include "store/population_db.h"
#include "store/population_units.h"
#include "store/record_set.h"

namespace reports {

namespace {

void run(const QString& folder, const char* templateName, const store::DataSource& bound,
         const QString& dataFile0, ReportSink& sink) {
    ReportRequest request;
    request.populationFolder = folder;
    request.templateName = QString::fromUtf8(templateName);
    request.dataFile0 = dataFile0;
    request.boundDatabase = bound.databasePath();
    request.boundTable = bound.tableName();
    runReport(request, sink);
}

QString mainDatabase(const QString& folder) {
    return store::fileIn(folder, QStringLiteral("arboreal.mdb"));
}

}  // namespace

void printVariablesReport(const QString& folder, store::DataSource& data7, ReportSink& sink) {
    data7.refresh();
    run(folder, "var.rpt", data7, {}, sink);
}

void printHeadersReport(const QString& folder, store::DataSource& data1, ReportSink& sink) {
    data1.setDatabase(mainDatabase(folder));
    data1.setTable(QStringLiteral("Cab_Amostra"));
    data1.refresh();
    run(folder, "cabeca.rpt", data1, mainDatabase(folder), sink);
}

void printSpeciesReport(const QString& folder, store::DataSource& data4, ReportSink& sink) {
    data4.setDatabase(mainDatabase(folder));
    data4.setTable(QStringLiteral("Cad_Espécies"));
    data4.refresh();
    run(folder, "espécies.rpt", data4, mainDatabase(folder), sink);
}

void printStructureReport(const QString& folder, const QString& templateName, ReportSink& sink) {
    ReportRequest request;
    request.populationFolder = folder;
    request.templateName = templateName;
    runReport(request, sink);
}

QStringList sampleChoices(const QString& folder, store::DataSource& data1) {
    data1.point(mainDatabase(folder), QStringLiteral("Cab_Amostra"));
    data1.refresh();
    return store::trimmedNumbers(store::populationUnits(folder));
}

bool printSampleReport(const QString& folder, const QString& chosen, store::DataSource& data3,
                       store::DataSource& data2, ReportSink& sink) {
    if (chosen == samplePrompt) return false;
    const QString number = chosen.trimmed();
    if (const QString problem = store::sampleNumberProblem(number); !problem.isEmpty())
        throw store::Error(problem);
    const QString unit = store::unitFile(folder, number);
    if (!QFileInfo(unit).isFile())
        throw store::Error(
            QStringLiteral("A amostra de campo %1 não tem banco de dados: %2 não existe.")
                .arg(number, unit));

    data3.refresh();
    store::RecordSet& title = data3.records();
    title.moveFirst();
    if (title.eof())
        throw store::Error(
            QStringLiteral("A tabela Tit de %1 não tem registro para a linha de título.")
                .arg(data3.databasePath()));
    const QVariant heading = title.value(QStringLiteral("a"));
    title.edit();
    title.setValue(QStringLiteral("a"), chosen);
    title.update();
    data3.notifyChanged();
    // The heading line of the other reports comes back once the field data are printed (also
    // when they could not be): it is not left at the sample number.
    const auto restore = [&] {
        data3.refresh();
        store::RecordSet& back = data3.records();
        back.moveFirst();
        if (back.eof()) return;
        back.edit();
        back.setValue(QStringLiteral("a"), heading);
        back.update();
        data3.notifyChanged();
    };
    try {
        if (!data2.pointsAt(unit) || !data2.isOpen()) {
            data2.point(unit, QStringLiteral("0"));
            data2.refresh();
        }
        data2.moveFirst();
        run(folder, "amostra.rpt", data3, unit, sink);
    } catch (...) {
        restore();
        throw;
    }
    restore();
    return true;
}

void printTemplate(const QString& population, const QString& templateName, const QString& sample,
                   ReportSink& sink) {
    if (templateName.compare(QStringLiteral("amostra.rpt"), Qt::CaseInsensitive) == 0) {
        store::DataSource data3(QStringLiteral("Data3")), data2(QStringLiteral("Data2"));
        data3.point(store::fileIn(population, QStringLiteral("titulo.mdb")), QStringLiteral("Tit"));
        printSampleReport(population, sample, data3, data2, sink);
    } else if (templateName.compare(QStringLiteral("var.rpt"), Qt::CaseInsensitive) == 0) {
        store::DataSource data7(QStringLiteral("Data7"));
        data7.point(store::fileIn(population, QStringLiteral("var.mdb")), QStringLiteral("0"));
        printVariablesReport(population, data7, sink);
    } else if (templateName.compare(QStringLiteral("cabeca.rpt"), Qt::CaseInsensitive) == 0) {
        store::DataSource data1(QStringLiteral("Data1"));
        printHeadersReport(population, data1, sink);
    } else if (templateName.compare(QStringLiteral("espécies.rpt"), Qt::CaseInsensitive) == 0) {
        store::DataSource data4(QStringLiteral("Data4"));
        printSpeciesReport(population, data4, sink);
    } else {
        ReportRequest request;
        request.populationFolder = population;
        request.templateName = templateName;
        for (const ProcessingReport& r : processingReports())
            if (templateName.compare(QString::fromUtf8(r.templateName), Qt::CaseInsensitive) == 0) {
                request.boundDatabase =
                    store::fileIn(population, QString::fromUtf8(r.databaseFile));
                request.boundTable = QString::fromUtf8(r.table);
            }
        runReport(request, sink);
    }
}

}  // namespace reports

#include "reports/menu_reports.h"

#include <QFileInfo>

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
    title.edit();
    title.setValue(QStringLiteral("a"), chosen);
    title.update();
    data3.notifyChanged();

    if (!data2.pointsAt(unit) || !data2.isOpen()) {
        data2.point(unit, QStringLiteral("0"));
        data2.refresh();
    }
    data2.moveFirst();

    run(folder, "amostra.rpt", data3, unit, sink);
    return true;
}

}  // namespace reports

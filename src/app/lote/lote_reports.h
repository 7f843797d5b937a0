#pragma once

// The printing of the processing reports by the batch tool: `processar POP --relatorios LISTA
// [--saida PASTA]` writes one PDF per report, named after its template, into PASTA (by default
// POP/relatorios).

#include <QString>
#include <QStringList>
#include <vector>

#include "store/population.h"

namespace lote {

struct ReportOptions {
    bool wanted = false;    // --relatorios was given
    std::vector<int> list;  // the indices n of the boxes, in the order given
    QStringList templates;  // other templates named, printed after the boxes
    QString folder;         // --saida; empty for POP/relatorios
};

// Takes --relatorios LISTA and --saida PASTA out of `args`. Returns badUsage (the message on
// stderr) for a missing value or a list that names no report, ok otherwise.
int takeReportOptions(const QString& command, QStringList& args, ReportOptions& options);

// After the run: every report of the list in the order of the boxes, each one's failure on
// stderr while the others go on; prints the files written. Returns ok, or failure when a report
// could not be made.
int printReports(const store::Population& population, const ReportOptions& options);

// The population's own report folder, "POP/relatorios", where the PDF files go unless --saida
// says otherwise; refused when it is a symbolic link, which would lead the files out of the
// population.
QString populationReportFolder(const store::Population& population);

}  // namespace lote

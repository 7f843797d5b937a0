#pragma once

// The printing of the result tables ticked on the processing screen, at the end of every
// processing run: the reports in the order of their boxes, then one beep.

#include <QString>
#include <functional>
#include <vector>

#include "reports/report_engine.h"
#include "store/population.h"

namespace reports {

// One box of the grid " Seleção dos Relatórios ".
struct ProcessingReport {
    int n;                // index of the box Rel_Debug(n) and of its data source Data8(n)
    const char* row;      // row label on the screen
    const char* measure;  // "G.", "V." or "F."
    const char* templateName;
    const char* databaseFile;
    const char* table;
};

// The ten reports in the order they print: n = 1, 2, 3, 7, 8, 9, 10, 11, 13, 14.
const std::vector<ProcessingReport>& processingReports();
const ProcessingReport* processingReport(int n);  // nullptr for an index without a box

// What the run asks of its caller; every member may be left empty.
struct ProcessingReportHooks {
    std::function<void()> refreshTitle;        // Data9, the title table
    std::function<void(int n)> refreshSource;  // Data8(n), before its report
    std::function<void()> beep;
    // A report that could not be made (its message names the file); the run goes on.
    std::function<void(const QString& message)> problem;
};

// Relat_Proc: every ticked box in the order above, then the beep (also when none is ticked).
// Returns the number of reports that could not be made.
int printProcessingReports(const store::Population& population, const std::vector<int>& ticked,
                           ReportSink& sink, const ProcessingReportHooks& hooks = {});

// The list of the batch tool: indices n separated by commas ("1,7,13") or "todos". Throws a
// store::Error for an index without a box.
std::vector<int> parseReportList(const QString& list);

// The same list where templates may be named beside the indices ("stat_f,resumo,13"): the name
// of a box's template ticks its box; any other name is printed after the boxes, in the order
// given. Throws a store::Error for an index without a box or a name that is no plain file name.
struct ReportSelection {
    std::vector<int> boxes;
    QStringList templates;  // "resumo.rpt"
};
ReportSelection parseReportSelection(const QString& list);

}  // namespace reports

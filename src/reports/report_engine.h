#pragma once

// A report run: the caller has pointed the report's bound data source at its table and
// refreshed it; the run takes the template of the population folder, optionally a database
// that takes the place of the template's own (data file 0), and produces the report for a
// sink: the window's print preview, or PDF files in the batch tool.

#include <QDateTime>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

#include "reports/report_document.h"
#include "store/population.h"

namespace reports {

struct ReportRequest {
    store::Population population;
    QString templateName;  // a file of the population folder, "mem00a.rpt"
    QString dataFile0;     // full path of a database of the folder; empty when not set
    // The bound data source of the report object: its table is printed when the template
    // names none.
    QString boundDatabase;
    QString boundTable;
    QDateTime printedAt = QDateTime::currentDateTime();
};

// Reads the template and its table and renders it. Throws a store::Error naming the template
// or the database that is missing or broken; nothing outside the population folder is read.
RenderedReport renderReport(const ReportRequest& request);

// Where finished reports go.
class ReportSink {
public:
    virtual ~ReportSink() = default;
    virtual void print(const RenderedReport& report) = 0;
    // Whether printAt may be called from several threads at once: the reports of a processing
    // run are then made side by side on the processors available. A sink on the window is not.
    virtual bool printsSideBySide() const { return false; }
    // The report that has place `place` in a run of several (0, 1, …), which may come before
    // those of lower places when printed side by side.
    virtual void printAt(int place, const RenderedReport& report) {
        (void)place;
        print(report);
    }
};

// Renders and hands the report to the sink.
void runReport(const ReportRequest& request, ReportSink& sink);

// Writes each report as a PDF file named after its template (mem00a.rpt → mem00a.pdf) in a
// folder, created when missing. Reports of a run may be written side by side; written() gives
// them in the order of their places, then those printed one by one in their order.
class PdfFolderSink : public ReportSink {
public:
    explicit PdfFolderSink(QString folder) : folder_(std::move(folder)) {}
    void print(const RenderedReport& report) override;
    bool printsSideBySide() const override { return true; }
    void printAt(int place, const RenderedReport& report) override;
    QStringList written() const;

private:
    QString folder_;
    mutable QMutex lock_;
    std::vector<std::pair<long long, QString>> written_;  // by place
    long long next_ = 1LL << 40;  // the places of reports printed one by one

    void write(long long place, const RenderedReport& report);
};

// Writes the reports it receives to one PDF file (the last one stays).
class PdfFileSink : public ReportSink {
public:
    explicit PdfFileSink(QString path) : path_(std::move(path)) {}
    void print(const RenderedReport& report) override { writePdf(report, path_); }

private:
    QString path_;
};

// The PDF name of a template in a folder: "mem00a.rpt" → folder/mem00a.pdf.
QString pdfPathFor(const QString& folder, const QString& templateName);

}  // namespace reports

#pragma once

// A report run: the caller has pointed the report's bound data source at its table and
// refreshed it; the run takes the template of the population folder, optionally a database
// that takes the place of the template's own (data file 0), and produces the report for a
// sink: the window's print preview, or PDF files in the batch tool.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "reports/report_document.h"

namespace reports {

struct ReportRequest {
    QString populationFolder;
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
};

// Renders and hands the report to the sink.
void runReport(const ReportRequest& request, ReportSink& sink);

// Writes each report as a PDF file named after its template (mem00a.rpt → mem00a.pdf) in a
// folder, created when missing.
class PdfFolderSink : public ReportSink {
public:
    explicit PdfFolderSink(QString folder) : folder_(std::move(folder)) {}
    void print(const RenderedReport& report) override;
    const QStringList& written() const { return written_; }

private:
    QString folder_;
    QStringList written_;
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

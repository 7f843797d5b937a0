#pragma once

// The pages of a report for one paint device (a PDF file, a printer, the preview): laid out once,
// then painted one at a time in any order, each with the heading line at the top and the page
// number and the time of printing at the bottom.
//
// A report whose records are the rows of one table is laid out record by record: the rows are
// measured and drawn straight from their text in the cell styles of the template's own table
// (widths, fonts, alignment, borders, as the document layout gives them for a sample of the
// records), under the table's header rows repeated on every page. Time and memory then grow with
// the records of one page, not with the whole report. Any other report is laid out as one
// document, a table shorter than a page never cut at the page's end.

#include <QPainter>
#include <functional>
#include <memory>

#include "reports/report_document.h"

class QPagedPaintDevice;

namespace reports {

// Told how far the work is (done of total); returns false to stop it.
using Progress = std::function<bool(int done, int total)>;

class ReportPages {
public:
    // Lays the report out in the device's page layout and resolution; `progress` sees the
    // records measured. A stopped layout has no pages and cancelled() is true.
    ReportPages(const RenderedReport& report, QPagedPaintDevice& device,
                const Progress& progress = {});
    ~ReportPages();
    ReportPages(const ReportPages&) = delete;
    ReportPages& operator=(const ReportPages&) = delete;

    int count() const;
    bool cancelled() const;
    // The records (0-based, end excluded) printed as rows on a page; {0, 0} when the report is
    // laid out as one document or the page holds none.
    std::pair<int, int> recordsOn(int page) const;
    // Paints page `page` (0-based) in the device's pixels (the painter's transformation maps
    // them onto whatever it paints on).
    void paint(QPainter& painter, int page) const;

    struct Layout;

private:
    std::unique_ptr<Layout> layout_;
};

}  // namespace reports

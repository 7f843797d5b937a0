#pragma once

// The window's report sink: every report opens in a print preview, from which it is printed or
// saved as a PDF file.

#include <functional>
#include <memory>

#include "reports/report_engine.h"

class QWidget;

namespace reports {

class PreviewSink : public ReportSink {
public:
    explicit PreviewSink(QWidget* parent) : parent_(parent) {}
    // Shows the preview and returns when the user closes it.
    void print(const RenderedReport& report) override;

private:
    QWidget* parent_;
};

// Where the window's reports go; tests give a sink that records.
using SinkFactory = std::function<std::unique_ptr<ReportSink>(QWidget* parent)>;
SinkFactory previewSinkFactory();

}  // namespace reports

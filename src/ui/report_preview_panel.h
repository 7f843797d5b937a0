#pragma once

// The window's report sink: every report opens in a print preview, from which it is printed or
// saved as a PDF file.

#include <functional>
#include <memory>

#include "reports/report_engine.h"

class QWidget;

namespace ui {

class PreviewSink : public reports::ReportSink {
public:
    explicit PreviewSink(QWidget* parent) : parent_(parent) {}
    // Shows the preview and returns when the user closes it.
    void print(const reports::RenderedReport& report) override;

private:
    QWidget* parent_;
};

// Where the window's reports go; tests give a sink that records.
using SinkFactory = std::function<std::unique_ptr<reports::ReportSink>(QWidget* parent)>;
SinkFactory previewSinkFactory();

}  // namespace ui

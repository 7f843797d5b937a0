#pragma once

// The residuals of a volume equation against the diameter: one point per cubed tree, the
// residual in % of its cubed volume (100 · (V − V̂) / V), a line at zero, the points of each
// range of DAP in their own colour. Drawn with QPainter; no chart library.

#include <QString>
#include <QWidget>
#include <vector>

namespace ui {

struct ResidualPoint {
    double dap = 0;
    double residualPct = 0;
    int group = 0;  // the fit it belongs to: 0, 1 …
};

class ResidualPlot : public QWidget {
    Q_OBJECT

public:
    explicit ResidualPlot(QWidget* parent = nullptr);
    void setPoints(std::vector<ResidualPoint> points, QStringList groups);
    const std::vector<ResidualPoint>& points() const { return points_; }
    QSize sizeHint() const override { return {520, 260}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<ResidualPoint> points_;
    QStringList groups_;
};

}  // namespace ui

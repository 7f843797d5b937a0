#pragma once

// The panel Pn_Graf_Vol: the volume chart of the sample unit open in the tree tab, its title,
// "PRN" (prints the window's image) and "Fechar".

#include <QFrame>
#include <QImage>
#include <functional>
#include <vector>

#include "reports/volume_graph.h"
#include "ui/panel_growth.h"

class QLabel;
class QPrinter;
class QPushButton;

namespace store {
class DataSource;
}

namespace ui {

class VolumeGraphPanel : public QFrame, public GrowingPanel {
    Q_OBJECT

public:
    explicit VolumeGraphPanel(QWidget* parent = nullptr);

    // The chart of the tree source's records (in its record order; the walk leaves it
    // past its last record), titled with the unit's number and the population's name.
    void draw(store::DataSource& trees);
    void draw(const std::vector<reports::VolumeBar>& bars, const QString& unitDatabasePath);
    // The drawing area emptied: the axes alone.
    void clear();

    // What the drawing area holds: drawn once, shown as it is whenever it is uncovered.
    const QImage& image() const;
    QString title() const;
    QLabel* titleLabel() const { return title_; }

    // Asks where to print; the print dialog unless a test puts something else here.
    void setPrinterChoice(std::function<bool(QPrinter&)> choose) {
        choosePrinter_ = std::move(choose);
    }
    // "PRN": the image of the window as displayed, the panel in front, on the chosen printer.
    void print();

    // On a larger window the drawing area takes the extra room and draws the chart larger;
    // "PRN" and "Fechar" keep to the right, the title widens.
    void grow(QSize extra) override { growth_.apply(extra); }

signals:
    // "Fechar": the panel hid itself; the field-data tab panel is to be shown again.
    void closed();
    // Something the user is to be told (a print that could not start).
    void failed(const QString& message);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class Area;
    QLabel* title_ = nullptr;
    QString titleHead_, titleTail_;  // the unit's number; the population's name after it
    void fitTitle();
    QPushButton* print_ = nullptr;
    QPushButton* close_ = nullptr;
    Area* area_ = nullptr;
    std::function<bool(QPrinter&)> choosePrinter_;
    PanelGrowth growth_;
};

}  // namespace ui

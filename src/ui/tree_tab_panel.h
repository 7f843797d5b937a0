#pragma once

// The second tab of Fichario, "  Unidade Amostral  ": the trees of the sample unit whose header
// the first tab shows, in the grid Dad_Amostra over the tree source, and the frame "Digitação por
// linha" that takes one tree at a time from the keyboard with range warnings.

#include <QString>
#include <QWidget>
#include <array>
#include <functional>

#include "fielddata/processing_variables.h"
#include "host/prompter.h"
#include "ui/app_state.h"
#include "ui/panel_growth.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace ui {

class RecordGrid;
class NavigationBar;

class TreeTabPanel : public QWidget, public GrowingPanel {
    Q_OBJECT

public:
    static constexpr int tabIndex = 1;

    // `numberText` gives the text of the header tab's Número box, `variables` the text of the
    // variables panel's boxes (the range warnings read the limits from there).
    TreeTabPanel(AppState& state, host::Prompter& prompter, std::function<QString()> numberText,
                 std::function<fielddata::VariablesText()> variables, QWidget* parent = nullptr);
    ~TreeTabPanel() override;

    // Takes the place of the second tab of the tab panel and opens the unit whenever the
    // panel turns to it.
    void attachTo(QTabWidget* records);

    // Opens the unit of the header shown: through temp.mdb, creating its database from the
    // population's amostra.mdb on first use. A number that cannot name a file, or a missing
    // amostra.mdb, is refused with a message before any file is opened or created.
    void openUnit();
    // The tree source shows that unit's database, the grid's caption names it.
    void showUnitFile(const QString& path);

    QString caption() const;
    QString captionFile() const { return captionPath_; }  // the unit's file the caption names
    // The grid takes the extra room of a larger window; the line entry stays under it.
    void grow(QSize extra) override;
    RecordGrid* grid() const { return grid_; }
    // The line entry's boxes, i = 0..7 (objectNames Txt_dig_i).
    QLineEdit* entryBox(int i) const { return boxes_[size_t(i)]; }
    // "Gráfico" and "Cálculos": disabled until their operations are connected to
    // graphRequested and calculationRequested.
    QPushButton* graphButton() const { return graph_; }
    QPushButton* calculationButton() const { return calculation_; }
    // While the trees of the open unit are calculated the grid and the line entry give their
    // place to a progress bar (objectName Panel3D1).
    void showCalculation(bool running);
    QProgressBar* calculationProgress() const { return calculationProgress_; }

signals:
    void graphRequested();        // "Gráfico" clicked
    void calculationRequested();  // "Cálculos" clicked

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    AppState& state_;
    host::Prompter& prompter_;
    std::function<QString()> numberText_;
    std::function<fielddata::VariablesText()> variables_;
    QLabel* caption_ = nullptr;
    QString captionPath_;  // the unit's file the caption names
    PanelGrowth growth_;
    RecordGrid* grid_ = nullptr;
    std::array<QLineEdit*, 8> boxes_{};
    NavigationBar* navigation_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* forward_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* graph_ = nullptr;
    QPushButton* calculation_ = nullptr;
    QGroupBox* lineEntry_ = nullptr;  // "Digitação por linha"
    QProgressBar* calculationProgress_ = nullptr;
    int listener_ = 0;

    void build();
    void setCaption(const QString& path);
    void closeUnit();
    void offerFirstLine();  // on a unit without trees: a new line to type the first into
    void moveOn(int box);
    void checkEntry(int box);
    void rangeWarning(float value, float min, float max, const QString& minText,
                      const QString& maxText, const QString& above, const QString& below);
    void addLine();
    void deleteTree();
    void moveTen(bool forward);
    void focusBox(int box);
    void showState();
};

}  // namespace ui

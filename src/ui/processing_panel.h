#pragma once

// The processing screen Stat_Bacia (" Análise Volumétrica, de Frequência e Área Basal "):
// the population's primary units, the button "Processar" that runs the processing, its three
// progress bars, and the grid of numbered report boxes whose ticks choose the result tables
// printed at the end of a run.

#include <QGroupBox>
#include <QList>
#include <functional>
#include <map>

#include "fielddata/processing_variables.h"
#include "ui/app_state.h"
#include "ui/panel_growth.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace ui {

class ProcessingPanel : public QGroupBox, public GrowingPanel {
    Q_OBJECT

public:
    // `variables` gives the text of the variables panel's boxes when an operation acts;
    // `showError` shows a failure of the run (the window's message box).
    ProcessingPanel(AppState& state, std::function<fielddata::VariablesText()> variables,
                    std::function<void(const QString&)> showError, QWidget* parent = nullptr);

    // Opening the screen ("&Volume, Frequência e Área Basal"): the population's primary units
    // listed and captured in the state, the heading line of the printed results written,
    // "Processar" shown and enabled. A failure throws an Error; the units read before it stay
    // captured.
    void open();

    // "Processar": the processing run over the units captured by the last opening, with
    // the variables as the boxes show them now; then the ticked reports and the beep.
    void process();

    // The indices n of the ticked boxes (objectNames Rel_Debug_n), in the order n = 1, 2, 3, 7,
    // … 14.
    QList<int> tickedReports() const;

    // Prints the ticked reports at the end of a run and sounds its end. Without it a run ends
    // with the beep alone.
    void setPrintReports(std::function<void(const QList<int>&)> printReports);

    // Shows, at the end of a run that left trees out or accumulated trees without volume, the
    // reasons and counts (the window's message box), before the reports are printed.
    void setShowLeftOut(std::function<void(const QString&)> showLeftOut);

    QLineEdit* populationBox() const { return populationBox_; }  // objectName Text9
    QListWidget* unitList() const { return unitList_; }          // List1
    QLabel* unitCount() const { return unitCount_; }             // Label4(2)
    QPushButton* processButton() const { return processButton_; }
    QProgressBar* unitsBar() const { return unitsBar_; }    // SSPanel3
    QProgressBar* treesBar() const { return treesBar_; }    // SSPanel1
    QProgressBar* phasesBar() const { return phasesBar_; }  // ProgressBar1
    QCheckBox* reportBox(int n) const;  // box n; null for an index without a box
    // The trees the last run read, accumulated and left out (and why), and the note on the
    // area of the primary unit.
    QLabel* runSummary() const { return summary_; }
    // The sampling error the sufficiency is judged by, kept with the population.
    QLineEdit* requiredErrorBox() const { return requiredError_; }
    // "População finita": the run applies the correction (1 − n / N); the choice is kept with
    // the population (option "populacao_finita") as soon as it is ticked or cleared.
    QCheckBox* finitePopulationBox() const { return finitePopulation_; }
    // The list of units and the bars take the extra room of a larger window.
    void grow(QSize extra) override { growth_.apply(extra); }

private:
    AppState& state_;
    std::function<fielddata::VariablesText()> variables_;
    std::function<void(const QString&)> showError_;
    std::function<void(const QList<int>&)> printReports_;
    std::function<void(const QString&)> showLeftOut_;
    QLineEdit* populationBox_ = nullptr;
    QListWidget* unitList_ = nullptr;
    QLabel* unitCount_ = nullptr;
    QPushButton* processButton_ = nullptr;
    QProgressBar* unitsBar_ = nullptr;
    QProgressBar* treesBar_ = nullptr;
    QProgressBar* phasesBar_ = nullptr;
    QLabel* summary_ = nullptr;
    QLineEdit* requiredError_ = nullptr;
    PanelGrowth growth_;
    void keepRequiredError();
    QCheckBox* finitePopulation_ = nullptr;
    std::map<int, QCheckBox*> reportBoxes_;

    void buildUnitsFrame();
    void buildProgressFrame();
    void buildReportsFrame();
};

}  // namespace ui

#pragma once

// "Variáveis › Relação hipsométrica…": the population's height–diameter fits shown and chosen.
// The groups (species with enough measured heights, and the population, "*"), the fits of the
// group chosen in the list (n, coefficients, adjusted R², Syx and Syx % in metres, the chosen
// one marked, the reason of a fit that could not be made), the scatter of the measured heights
// against the diameter with the chosen curve (the others on request) and the residuals of the
// model selected in the table (the chosen one's until another is selected). The
// fits shown are the stored ones, or new ones made with the options of the window ("Ajustar");
// "Escolher" makes the selected fit the group's; "Aplicar" stores them and recalculates,
// "Remover" takes them away and recalculates.

#include <QDialog>
#include <functional>
#include <vector>

#include "host/prompter.h"
#include "measures/height_relation.h"
#include "store/height_fits_file.h"
#include "store/population.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QSpinBox;
class QTableWidget;

namespace ui {

class HeightChartView;

class HeightRelationWindow : public QDialog {
    Q_OBJECT

public:
    // `apply` stores the fits given (none: the fits removed) and recalculates the population;
    // it throws a store::Error on failure, shown here.
    HeightRelationWindow(store::Population population, double pi, host::Prompter& prompter,
                         std::function<void(const store::HeightFits&)> apply,
                         QWidget* parent = nullptr);

    const store::HeightFits& shownFits() const { return fits_; }

private:
    store::Population population_;
    host::Prompter& prompter_;
    std::function<void(const store::HeightFits&)> apply_;
    std::vector<measures::HeightTree> trees_;
    store::HeightFits fits_;
    QSpinBox* minimum_ = nullptr;
    QComboBox* model_ = nullptr;
    QListWidget* groups_ = nullptr;
    QTableWidget* table_ = nullptr;
    QCheckBox* others_ = nullptr;
    QLabel* state_ = nullptr;
    HeightChartView* chart_ = nullptr;

    void fit();
    void showGroups();
    void showGroup();
    void showChart();
    void chooseSelected();
    void applyFits(bool remove);
    QString currentGroup() const;
    void guarded(const std::function<void()>& operation);
};

}  // namespace ui

#pragma once

// The variables of the biomass and carbon of a population ("Biomassa e Carbono", opened from
// the variables panel): the allometry, the declaration that the height of the trees is their
// total height (without it Chave et al. 2014 cannot be chosen, and the dialog says why), the
// default wood density, the carbon fraction and the coefficients of the user's equation. They
// are population options (fielddata/carbon_variables.h), stored by "Gravar" once every value
// reads and the choices can be used; otherwise the dialog says why and stays open with nothing
// stored.

#include <QDialog>
#include <QString>
#include <array>
#include <functional>

#include "fielddata/carbon_variables.h"
#include "store/population.h"
#include "ui/twips_layout_panel.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {

class CarbonVariablesDialog : public QDialog {
    Q_OBJECT

public:
    // Shows the options of the population in `population`; `showError` tells a failure.
    CarbonVariablesDialog(const store::Population& population,
                          std::function<void(const QString&)> showError, QWidget* parent = nullptr);

    // "Gravar": stores the choices and closes the dialog; false (the reason told) when a value
    // cannot be read or the choices cannot be used.
    bool store();

private:
    store::Population population_;
    std::function<void(const QString&)> showError_;
    QComboBox* allometry_ = nullptr;
    QCheckBox* totalHeight_ = nullptr;
    QLabel* heightNote_ = nullptr;
    QLineEdit* density_ = nullptr;
    QLineEdit* fraction_ = nullptr;
    std::array<QLineEdit*, 4> user_{};

    void show(const fielddata::CarbonVariables& v);
    void reflectChoices();
};

// The button "Biomassa e Carbono..." at `place` on `panel`: it opens the dialog for the
// population `population()` gives (an empty text: none chosen, and `showError` says so).
QPushButton* addCarbonVariablesButton(QWidget* panel, const Twips& place,
                                      std::function<store::Population()> population,
                                      std::function<void(const QString&)> showError);

}  // namespace ui

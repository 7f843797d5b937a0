#pragma once

// The commercial selection on the variables panel: the minimum cutting diameter (cm) and the
// commercial qualities, kept as options of the population ("diametro_corte",
// "qualidades_comerciais"; stats::commercialSelection reads them for the commercial stock of
// every run). The boxes show the chosen population's options; a value typed is stored when the
// box is left (or on "Gravar"), and one that cannot be read is told and the box shows the
// stored value again.

#include <QObject>
#include <QString>
#include <functional>

#include "store/population.h"

class QLineEdit;
class QWidget;

namespace ui {

class CommercialVariables : public QObject {
    Q_OBJECT

public:
    // The labels and boxes placed on `panel` in the strip that starts at (left, top) twips.
    CommercialVariables(QWidget* panel, double left, double top,
                        std::function<void(const QString&)> showError);

    // Shows the options of the population (the defaults for none chosen or not stored).
    void show(const store::Population& population);
    // Stores what the boxes hold; false (the error told) when a value cannot be read.
    bool store();

    QLineEdit* cuttingDiameter() const { return diameter_; }
    QLineEdit* qualities() const { return qualities_; }

private:
    store::Population population_;
    std::function<void(const QString&)> showError_;
    QLineEdit* diameter_ = nullptr;
    QLineEdit* qualities_ = nullptr;
};

}  // namespace ui

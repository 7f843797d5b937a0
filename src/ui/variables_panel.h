#pragma once

// The panel "Variáveis" (" Variáveis do Processamento "): the population's processing
// variables in boxes bound to the variables source (table "0" of var.mdb). Every computing
// operation reads the variables from what these boxes show (currentTexts()), typed and not yet
// stored included; the typed values reach the record on "Gravar", and when the source is
// refreshed, pointed at another population or closed.

#include <QGroupBox>
#include <array>
#include <functional>

#include "fielddata/processing_variables.h"
#include "ui/app_state.h"
#include "ui/panel_growth.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace ui {

class CommercialVariables;

class VariablesPanel : public QGroupBox, public GrowingPanel {
    Q_OBJECT

public:
    explicit VariablesPanel(AppState& state, QWidget* parent = nullptr);

    // The text of the boxes and the ticks of the class check boxes, as they are now.
    fielddata::VariablesText currentTexts() const;

    // The recalculation of all sample units works on these; "Recalcular" stays disabled until
    // that operation is connected to it.
    QPushButton* recalcButton() const { return recalc_; }
    QListWidget* recalculatedUnits() const { return recalculatedUnits_; }
    QProgressBar* recalcProgress() const { return recalcProgress_; }  // Panel_Recalc
    QProgressBar* unitsProgress() const { return unitsProgress_; }    // Panel_Amostras

    // On a larger window the area's name widens, the classes spread and the list of
    // recalculated units grows; the buttons along the bottom stay at its foot.
    void grow(QSize extra) override { growth_.apply(extra); }

signals:
    // A failure the user is to be told: typed values that could not be stored, a commercial
    // or carbon choice that could not be read.
    void failed(const QString& message);

private:
    AppState& state_;
    std::function<void(const QString&)> showError_;  // emits failed, for the panel's parts
    QLineEdit* areaName_ = nullptr;                  // Area_Nome
    QLineEdit* areaSize_ = nullptr;                  // Area_Pop
    QLineEdit* primaryUnitArea_ = nullptr;           // Area_UP
    QLineEdit* secondaryUnitArea_ = nullptr;         // Area_US
    QLineEdit* secondaryUnits_ = nullptr;            // Nro_US
    QLineEdit* capMin_ = nullptr;
    QLineEdit* capMax_ = nullptr;
    QLineEdit* hcomMin_ = nullptr;
    QLineEdit* hcomMax_ = nullptr;
    std::array<QLineEdit*, 4> b1_{};
    std::array<QLineEdit*, 4> b2_{};
    std::array<QLineEdit*, 24> classBounds_{};
    std::array<QCheckBox*, 12> classChecks_{};
    QListWidget* recalculatedUnits_ = nullptr;
    QProgressBar* recalcProgress_ = nullptr;
    QProgressBar* unitsProgress_ = nullptr;
    QPushButton* recalc_ = nullptr;
    QPushButton* storeButton_ = nullptr;
    CommercialVariables* commercial_ = nullptr;  // the commercial stock's selection
    QGroupBox* populationFrame_ = nullptr;
    QGroupBox* classesFrame_ = nullptr;
    QGroupBox* recalcFrame_ = nullptr;
    PanelGrowth growth_;

    void buildPopulationFrame();
    void buildLimitsFrame();
    void buildCoefficientsFrame();
    void buildUnitFrames();
    void buildClassesFrame();
    void buildRecalcControls();
    void bindToVariablesSource();
    void addGrowth();
    // Without a record (no population chosen yet) the boxes show the design values.
    void showDesignValuesWhenUnbound();
    void storeTyped();
};

}  // namespace ui

#pragma once

// The panel "Variáveis" (" Variáveis do Processamento "): the population's processing
// variables in boxes bound to Data7. Every computing operation reads the variables from what
// these boxes show (currentTexts()), typed and not yet stored included; the typed values reach
// the record on "Gravar", and when Data7 is refreshed, pointed at another population or closed.

#include <QGroupBox>
#include <array>
#include <functional>

#include "fielddata/processing_variables.h"
#include "ui/app_state.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace ui {

class CommercialVariables;

class VariablesPanel : public QGroupBox {
    Q_OBJECT

public:
    // `showError` shows a failure to store the typed values.
    explicit VariablesPanel(AppState& state, std::function<void(const QString&)> showError = {},
                            QWidget* parent = nullptr);

    // The text of the boxes and the ticks of the class check boxes, as they are now.
    fielddata::VariablesText currentTexts() const;

    // The recalculation of all sample units works on these; "Recalcular" stays disabled until
    // that operation is connected to it.
    QPushButton* recalcButton() const { return recalc_; }
    QListWidget* list2() const { return list2_; }
    QProgressBar* recalcProgress() const { return panelRecalc_; }   // Panel_Recalc
    QProgressBar* unitsProgress() const { return panelAmostras_; }  // Panel_Amostras

private:
    AppState& state_;
    std::function<void(const QString&)> showError_;
    QLineEdit* text11_ = nullptr;  // Area_Nome
    QLineEdit* text10_ = nullptr;  // Area_Pop
    QLineEdit* text8_ = nullptr;   // Area_UP
    QLineEdit* text6_ = nullptr;   // Area_US
    QLineEdit* text7_ = nullptr;   // Nro_US
    QLineEdit* capMin_ = nullptr;
    QLineEdit* capMax_ = nullptr;
    QLineEdit* hcomMin_ = nullptr;
    QLineEdit* hcomMax_ = nullptr;
    std::array<QLineEdit*, 4> b1_{};
    std::array<QLineEdit*, 4> b2_{};
    std::array<QLineEdit*, 24> text3_{};
    std::array<QCheckBox*, 12> ssCheck1_{};
    QListWidget* list2_ = nullptr;
    QProgressBar* panelRecalc_ = nullptr;
    QProgressBar* panelAmostras_ = nullptr;
    QPushButton* recalc_ = nullptr;
    QPushButton* gravar_ = nullptr;
    CommercialVariables* commercial_ = nullptr;  // the commercial stock's selection

    void buildPopulationFrame();
    void buildLimitsFrame();
    void buildCoefficientsFrame();
    void buildUnitFrames();
    void buildClassesFrame();
    void buildRecalcControls();
    void bindToData7();
    // Without a record (no population chosen yet) the boxes show the design values.
    void showDesignValuesWhenUnbound();
    void storeTyped();
};

}  // namespace ui

#pragma once

// Frame1, " Selecione uma Amostra de Campo ": the selector Cmb_Amostras with the sample units
// of the population and the button "Relatório", which prints the field data of the unit chosen.

#include <QGroupBox>
#include <functional>

#include "ui/app_state.h"
#include "ui/report_preview_panel.h"

class QComboBox;
class QPushButton;

namespace ui {

class SampleChooserPanel : public QGroupBox {
    Q_OBJECT

public:
    // `showError` shows a failure to the user (the window's message box).
    SampleChooserPanel(AppState& state, std::function<void(const QString&)> showError,
                       QWidget* parent = nullptr);

    // "&Dados de Campo", first step: the selector emptied, its text "Amostras", one item per
    // header (trimmed, sorted by text).
    void fill();
    // "Relatório": prints the unit whose number the selector shows.
    void printChosen();

    QComboBox* selector() const { return selector_; }
    QPushButton* reportButton() const { return button_; }
    void setSinkFactory(SinkFactory factory) { sinks_ = std::move(factory); }

private:
    AppState& state_;
    std::function<void(const QString&)> showError_;
    SinkFactory sinks_ = previewSinkFactory();
    QComboBox* selector_;
    QPushButton* button_;
};

}  // namespace ui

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
    explicit SampleChooserPanel(AppState& state, QWidget* parent = nullptr);

    // "&Dados de Campo", first step: the selector emptied, its text "Amostras", one item per
    // header (trimmed, sorted by text).
    void fill();
    // "Relatório": prints the unit whose number the selector shows.
    void printChosen();

    QComboBox* selector() const { return selector_; }
    QPushButton* reportButton() const { return button_; }
    void setSinkFactory(SinkFactory factory) { sinks_ = std::move(factory); }

signals:
    // A failure the user is to be told (the window's message box).
    void failed(const QString& message);

private:
    AppState& state_;
    SinkFactory sinks_ = previewSinkFactory();
    QComboBox* selector_;
    QPushButton* button_;
};

}  // namespace ui

#pragma once

// The third tab of Fichario, "  Espécies Florestais  ": the species register in the grid
// Cad_Espécie over Data4, and the replacement of one species code by another in the trees of
// every sample unit.

#include <QString>
#include <QWidget>
#include <functional>

#include "host/prompter.h"
#include "ui/app_state.h"
#include "ui/panel_growth.h"

class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace ui {

class RecordGrid;

class SpeciesTabPanel : public QWidget, public GrowingPanel {
    Q_OBJECT

public:
    static constexpr int tabIndex = 2;

    // `showUnit` makes the tree tab show a unit's database (Data2 and the grid's caption);
    // after a substitution it is given the last unit processed.
    SpeciesTabPanel(AppState& state, host::Prompter& prompter,
                    std::function<void(const QString& path)> showUnit, QWidget* parent = nullptr);
    ~SpeciesTabPanel() override;

    // Takes the place of the third tab of the tab panel and shows the register whenever the
    // panel turns to it.
    void attachTo(QTabWidget* fichario);

    void showRegister();
    // "Substituição de Código": Text12 by Text13 in every unit, List3 showing the progress.
    void substitute();

    RecordGrid* grid() const { return grid_; }

    // The register's grid takes the extra room of a larger window.
    void grow(QSize extra) override { growth_.apply(extra); }

private:
    PanelGrowth growth_;
    AppState& state_;
    host::Prompter& prompter_;
    std::function<void(const QString&)> showUnit_;
    RecordGrid* grid_ = nullptr;
    QListWidget* list3_ = nullptr;
    QLineEdit* text12_ = nullptr;
    QLineEdit* text13_ = nullptr;
    QPushButton* command5_ = nullptr;

    void build();
};

}  // namespace ui

#pragma once

// The third tab of Fichario, "  Espécies Florestais  ": the species register in the grid
// Cad_Espécie over the species source, and the replacement of one species code by another in the
// trees of every sample unit.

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

    SpeciesTabPanel(AppState& state, host::Prompter& prompter, QWidget* parent = nullptr);
    ~SpeciesTabPanel() override;

    // Takes the place of the third tab of the tab panel and shows the register whenever the
    // panel turns to it.
    void attachTo(QTabWidget* records);

    void showRegister();
    // "Substituição de Código": the old code by the new one in every unit, the units listed as
    // they are done.
    void substitute();

    RecordGrid* grid() const { return grid_; }

    // The register's grid takes the extra room of a larger window.
    void grow(QSize extra) override { growth_.apply(extra); }

signals:
    // After a substitution: the last unit changed, for the tree tab to show (its database).
    void unitChanged(const QString& path);

private:
    PanelGrowth growth_;
    AppState& state_;
    host::Prompter& prompter_;
    RecordGrid* grid_ = nullptr;
    QListWidget* progressList_ = nullptr;
    QLineEdit* oldCode_ = nullptr;
    QLineEdit* newCode_ = nullptr;
    QPushButton* substituteButton_ = nullptr;

    void build();
};

}  // namespace ui

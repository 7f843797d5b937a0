#pragma once

// The tab "  Fisionomias  " of Fichario ("&Cadastros"): the registers of fisio.mdb, each in a
// grid of its own tab, one record a row, each value stored as it is typed, as in the species
// register: "Geral", the vegetation types (strata) with their basin and area, which weigh the
// stratified estimates; the areas by basin ("Area"), municipality ("Município") and place
// ("Local"). In every grid a name must be unique and an area above 0 (a value that is not is
// refused and nothing is stored); under the grids, the sum of the strata's areas against the
// population's area and whether the register can stratify a run.

#include <QWidget>
#include <memory>
#include <vector>

#include "host/prompter.h"
#include "store/data_source.h"
#include "ui/app_state.h"

class QLabel;
class QTabWidget;

namespace ui {

class RecordGrid;

class StrataTabPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int tabIndex = 3;

    StrataTabPanel(AppState& state, host::Prompter& prompter, QWidget* parent = nullptr);
    ~StrataTabPanel() override;

    // Takes the place of the fourth tab of the tab panel.
    void attachTo(QTabWidget* records);
    // Points the grids at the current population's fisio.mdb and reads it.
    void showRegister();

    // The grids in the order of their tabs: Geral, Area, Município, Local.
    RecordGrid* grid(int index = 0) const { return grids_[size_t(index)]; }
    QTabWidget* registers() const { return registers_; }
    QLabel* note() const { return note_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    AppState& state_;
    host::Prompter& prompter_;
    std::vector<std::unique_ptr<store::DataSource>> sources_;
    std::vector<RecordGrid*> grids_;
    QTabWidget* registers_ = nullptr;
    QLabel* note_ = nullptr;

    QString check(int grid, int row, int column, QVariant& value) const;
    void updateNote();
};

}  // namespace ui

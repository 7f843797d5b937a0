#pragma once

// The tab "  Fisionomias  " of Fichario ("&Cadastros"): the register of vegetation types
// (strata) of fisio.mdb table Geral in a grid, one record a row (basin, vegetation type, area in
// ha), each value stored as it is typed, as in the species register. A name must be unique and
// an area above 0 (a value that is not is refused and nothing is stored); under the grid, the
// sum of the areas against the population's area and whether the register can stratify a run.

#include <QWidget>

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
    void attachTo(QTabWidget* fichario);
    // Points the grid at the current population's register and reads it.
    void showRegister();

    RecordGrid* grid() const { return grid_; }
    QLabel* note() const { return note_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    AppState& state_;
    host::Prompter& prompter_;
    store::DataSource register_{QStringLiteral("Data_Fisio")};
    RecordGrid* grid_ = nullptr;
    QLabel* note_ = nullptr;

    QString check(int row, int column, QVariant& value) const;
    void updateNote();
};

}  // namespace ui

#pragma once

// The buttons that compute tree measures: "Cálculos" of the tree tab, for the unit open there,
// and "Recalcular" of the variables panel, for every unit of the population. Both read the
// variables from what the variables panel's boxes show.

#include "fielddata/processing_variables.h"

namespace ui {
struct AppState;
class TreeTabPanel;
class VariablesPanel;
}  // namespace ui

namespace app {

class TaskWindow;

// Enables and connects the buttons whose panels the window holds; errors are shown by the
// window with the normal pointer back.
void installTreeMeasures(TaskWindow& window);

// "Cálculos": the trees of the unit open in the tree source. The grid and the line entry give
// their place to the tab's progress bar while it runs; they come back also after an error.
void calculateOpenUnit(ui::AppState& state, ui::TreeTabPanel& trees,
                       const fielddata::VariablesText& variables);

// "Recalcular": every unit of the population, listed with the progress bars of the variables
// panel; the header source points at Cab_Amostra and is refreshed, and the tree source ends on
// the last unit (the tree tab's caption names it when `trees` is given). A failure leaves the
// tree source where it was.
void recalculateAll(ui::AppState& state, ui::VariablesPanel& variables, ui::TreeTabPanel* trees);

}  // namespace app

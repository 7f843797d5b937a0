#pragma once

// The buttons that compute tree measures: "Cálculos" (Command1) of the tree tab, for the unit
// open there, and "Recalcular" (Recalc) of the variables panel, for every unit of the
// population. Both read the variables from what the variables panel's boxes show.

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

// Command1_Click: the trees of the unit open in Data2. The grid and the line-entry frame are
// hidden and Panel3D1 shows the progress while it runs; they come back also after an error.
void calculateOpenUnit(ui::AppState& state, ui::TreeTabPanel& trees,
                       const fielddata::VariablesText& variables);

// Recalc_Click: every unit of the population, List2 and the progress bars of the variables
// panel; Data1 points at Cab_Amostra and is refreshed, and Data2 ends on the last unit (the
// tree tab's caption names it when `trees` is given). A failure leaves Data2 where it was.
void recalculateAll(ui::AppState& state, ui::VariablesPanel& variables, ui::TreeTabPanel* trees);

}  // namespace app

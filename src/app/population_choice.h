#pragma once

// The choice of a population: checks on its folder and the bound data sources of the window
// pointed at its files.

#include <QString>

#include "ui/app_state.h"

namespace app {

// Why a population folder cannot be worked on (missing, not a folder, read-only), in
// Portuguese; empty when it can.
QString populationFolderProblem(const QString& folder);

// Points every bound data source of the window at the chosen population's files, each refreshed
// right after it is pointed, in the order Data1, Data3, Data4, Data7, Data8(1, 2, 3, 7, 8, 9,
// 10, 11, 13, 14), Data9. Refreshing Data1 shows its first header. Data2 is left alone: the
// tree tab points it at a sample unit when it opens. Throws store::Error naming the file that
// cannot be opened.
void pointPopulationSources(ui::AppState& state);

// Closes the sources that pointPopulationSources points and Data2 (pending edits are written
// first). Returns the messages of the sources that could not write them.
QStringList closeWindowSources(ui::AppState& state);

}  // namespace app

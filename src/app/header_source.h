#pragma once

// The header source Data1 pointed at Cab_Amostra of the population's main database and
// refreshed, as the listings and the volume chart do before they run: edits pending in the
// header boxes are stored, and the first header is shown.

#include "store/population_db.h"
#include "ui/app_state.h"

namespace app {

inline void refreshHeaderSource(ui::AppState& state) {
    state.headers.point(state.population.arboreal(), QStringLiteral("Cab_Amostra"));
    state.headers.refresh();
}

}  // namespace app

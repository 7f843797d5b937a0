#pragma once

// "Variáveis › Relação hipsométrica…": the window of the population's height–diameter fits,
// whose "Aplicar" stores them and recalculates the population in the background.

namespace app {

class TaskWindow;

void installHeightRelationMenu(TaskWindow& window);

}  // namespace app

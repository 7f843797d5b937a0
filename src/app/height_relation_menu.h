#pragma once

// "Variáveis › Relação hipsométrica…": the window of the population's height–diameter fits,
// whose "Aplicar" stores them and recalculates the population in the background.

namespace app {

class MainWindow;

void installHeightRelationMenu(MainWindow& window);

}  // namespace app

#pragma once

// "&Relatórios" › "&Debug": the validation listings "&Cabeçalho" and "&Dados de Campo", and
// "Códi&gos", which opens the species-code listing of the recalculation.

namespace app {

class TaskWindow;

// Gives the three items their operations and enables them.
void installValidationMenu(TaskWindow& window);

// The operations, each opening its listing in the text viewer.
void listHeaderGaps(TaskWindow& window);     // rel_debug_cab
void listFieldDataGaps(TaskWindow& window);  // rel_Debug_Am
// rel_Debug_Fai: deb_fai.txt, what the processing would refuse or leave out.
void listProcessingFaults(TaskWindow& window);
void openCodeListing(TaskWindow& window);  // Menu_Códigos

}  // namespace app

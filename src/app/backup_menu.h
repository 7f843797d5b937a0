#pragma once

// "&Arquivo" › "&Compactação": the backup of the chosen population with the archiver.

namespace app {

class TaskWindow;

// Gives "&Compactação" its operation and enables it.
void installBackupMenu(TaskWindow& window);

// Makes the backup folder ready and runs the archiver in the backup's window, which shows its
// messages and then the archive's volumes or its failure; the program goes on meanwhile.
void backUpPopulation(TaskWindow& window);  // Compact

}  // namespace app

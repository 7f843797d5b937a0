#pragma once

// "&Arquivo" › "&Compactação": the backup of the chosen population with the archiver.

namespace app {

class MainWindow;

// Gives "&Compactação" its operation and enables it.
void installBackupMenu(MainWindow& window);

// Makes the backup folder ready and runs the archiver in the backup's window, which shows its
// messages and then the archive's volumes or its failure; the program goes on meanwhile.
void backUpPopulation(MainWindow& window);  // Compact

}  // namespace app

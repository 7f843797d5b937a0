#pragma once

// "&Arquivo" › "&Compactação": the backup of the chosen population with the archiver.

namespace app {

class MainWindow;

// Gives "&Compactação" its operation and enables it.
void installBackupMenu(MainWindow& window);

// Makes the backup folder ready and starts the archiver without waiting for it.
void backUpPopulation(MainWindow& window);  // Compact

}  // namespace app

#pragma once

// Where the program finds its templates and where the populations live.
//
// A build folder (or a copy of one) holds the templates beside the binaries: Ori/, Rel/ and
// arj/arj; its populations Pop_01 … Pop_99 live there too. An installed copy keeps the binaries
// in a system folder (/usr/bin) that the user cannot write, the templates in the shared data
// folder beside it (/usr/share/inventario-florestal) and the populations in a folder of the
// user's: the one chosen in "Arquivo › Pasta das populações…" (remembered with QSettings), or by
// default "Inventário Florestal" in the user's documents folder or home folder.

#include <QString>

namespace workspace {

// The folder that holds Ori/, Rel/ and arj/ for the program whose binaries are in
// `programFolder`: that folder itself when Ori/ is beside the binaries (a build), otherwise
// the installed data folder relative to it (bin/../share/inventario-florestal) when that holds
// Ori/; `programFolder` when neither does (the messages then name the templates missing there).
QString templateFolder(const QString& programFolder);

// Whether the populations may live beside the binaries: the folder holds its own templates
// (a build, not an installed copy) and can be written.
bool keepsPopulationsBeside(const QString& programFolder);

// "Inventário Florestal" in the user's documents folder when the desktop names one that exists
// (XDG_DOCUMENTS_DIR, through QStandardPaths), otherwise in the home folder. Not created here.
QString userPopulationsFolder();

// The populations folder chosen in the window and remembered for the user; empty when none.
QString rememberedPopulationsFolder();
void rememberPopulationsFolder(const QString& folder);

// The populations folder for the program in `programFolder`: the remembered one; otherwise
// the program's folder when it keeps its populations beside it; otherwise the user's folder.
QString populationsFolder(const QString& programFolder);

// Makes `folder` (and its parents) when it does not exist yet; throws a store::Error saying so
// when that fails or the folder cannot be written.
void preparePopulationsFolder(const QString& folder);

}  // namespace workspace

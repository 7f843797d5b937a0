#pragma once

// The statistics' records written into the new result files: stat.mdb's tables, side by side
// in parts where the run has them, and estrutura.mdb's.

#include "stats/cluster_statistics.h"
#include "stats/forest_structure.h"
#include "stats/stat_tables.h"
#include "store/result_files.h"

namespace stats {

// stat.mdb "0" to "4". With `speciesUnitParts` > 0, the records of "2" are written side by
// side in that many parts (1 … speciesUnitParts), and the other tables in part `ownPart` after
// them; otherwise every table on the file itself (`ownPart` 0). The file's own records (its
// placeholders) are closed before.
void writeStatistics(store::ResultFiles& files, const StatTables& t, const RunConstants& constants,
                     int speciesUnitParts, int ownPart);

// estrutura.mdb's four tables.
void writeStructure(store::ResultFiles& files, const ForestStructure& s);

}  // namespace stats

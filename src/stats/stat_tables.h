#pragma once

// The statistics tables of stat.mdb, formed in memory from the records that calc.mdb "0" holds
// after the totals:
//   "2" one record per species × primary unit (T_Vol, T_G), key Pop_01_MMB_0043;
//   "0" one record per species (totals, sums of squares and statistics), key Pop_01_MMB;
//   "3" one record per primary unit × secondary unit (T_Vol, T_G), key Pop_01_0043_2;
//   "1" the population record, key Pop_01;
//   "4" one record per primary unit (ST_Vol, ST_G), key Pop_01_0043.
// Every sum is formed in the order of the keys it is walked in (byte order of the keys), so the
// stored values are those of adding record by record in that order. The key parts are taken
// from the records themselves, so codes of any width and ten or more secondary units work.

#include <QString>
#include <QStringList>
#include <functional>
#include <span>
#include <vector>

#include "stats/cluster_statistics.h"

namespace stats {

// One record of calc.mdb "0" after the totals.
struct CalcTotal {
    QString code;  // as stored
    int unit = 0;  // position in the list of sample numbers
    int us = 0;
    QString name;  // Nome_Vulgar
    float tv = 0;
    float tg = 0;
};

struct TotalsRecord {  // stat.mdb "2" and "3"
    QString key;
    QString name;
    double tVol = 0;
    double tG = 0;
};

struct UnitTotalsRecord {  // stat.mdb "4"
    QString key;
    double stVol = 0;
    double stG = 0;
};

struct SpeciesStatistics {  // stat.mdb "0"
    QString key;
    QString name;
    StatisticsRecord stats;
};

// The tables in the order their records are created (the table order of the stored tables);
// the placeholders of "2", "3" and "4" are not included.
struct StatTables {
    std::vector<TotalsRecord> speciesUnits;  // "2"
    std::vector<SpeciesStatistics> species;  // "0"
    std::vector<TotalsRecord> subUnits;      // "3"
    QString populationKey;                   // "1"
    StatisticsRecord population;             // "1"
    std::vector<UnitTotalsRecord> units;     // "4"
};

// Phases A to H. `tag` is the population tag (the population folder's name), `sampleNumbers`
// the sample numbers as listed (CalcTotal::unit indexes them), `calcRuns` the records in the
// order of calc.mdb "0", in runs one after another (those of each chunk of units, read where
// they are). `phaseDone` is told the share of the work done after each phase: 12.5, 25, … 100.
// Phases A to D can be formed for groups of species side by side, on up to `threads` threads.
StatTables computeStatTables(const QString& tag, const QStringList& sampleNumbers,
                             const std::vector<std::span<const CalcTotal>>& calcRuns,
                             const RunConstants& constants,
                             const std::function<void(double percent)>& phaseDone = {},
                             int threads = 1);

// The key of calc.mdb "0" (code, "_", sample number, "_", US) as its UTF-8 bytes: the order of
// the keyed walk.
std::string calcKeyBytes(const QString& code, const QString& sampleNumber, int us);

}  // namespace stats

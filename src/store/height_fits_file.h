#pragma once

// hipsometria.mdb, the population's height–diameter fits: table "Ajustes" (one record per group
// and model, the chosen fit of each group marked) and table "Opcoes" with the options the fits
// were made with. A population made before the file existed receives it, empty, from the
// schema taken into the program, the first time fits are stored; until then it has no fits.

#include <QMap>
#include <QString>
#include <vector>

#include "store/population.h"

namespace store {

inline const QString heightFitsFileName = QStringLiteral("hipsometria.mdb");

// One record of "Ajustes". A fit that could not be made keeps its reason in `problem` and
// is never chosen.
struct HeightFitRecord {
    QString group;  // species code, or "*" for the population
    QString model;  // "curtis", "stoffels", "henricksen", "parabolico", "prodan", "chapman"
    double b0 = 0, b1 = 0, b2 = 0;
    qint64 n = 0;
    double r2Adjusted = 0, syx = 0, syxPercent = 0;
    bool chosen = false;
    double meyer = 1;  // Meyer's factor of the log models, 1 for the others
    QString problem;   // empty when the fit was made
};

struct HeightFits {
    std::vector<HeightFitRecord> fits;  // in the stored order
    QMap<QString, QString> options;     // "Opcoes": name → value
};

// The stored fits; none (and no options) when the population has no hipsometria.mdb.
HeightFits readHeightFits(const Population& population);

// Replaces every fit and option by these, in one transaction, making the file when the
// population lacks it.
void writeHeightFits(const Population& population, const HeightFits& fits);

// Removes every fit and option (the file stays, empty); nothing when there is no file.
void removeHeightFits(const Population& population);

// How many heights the last recalculation estimated with the fit of a group in a unit (table
// "Estimativas"; `unit` is the unit file's name without ".mdb", empty in counts stored by a
// version that did not keep it).
struct HeightEstimateCount {
    QString group;
    QString model;
    qint64 trees = 0;
    QString unit;
};
// Replaces the counts; a population without hipsometria.mdb is left without one when there is
// nothing to count.
void writeHeightEstimateCounts(const Population& population,
                               const std::vector<HeightEstimateCount>& counts);
// Replaces the counts of one unit, after a calculation of that unit alone ("Cálculos"): the
// other units' counts stay. Counts stored without their unit cannot be told apart, so they
// stay as they are until the next recalculation, and false is returned.
bool writeUnitHeightEstimateCounts(const Population& population, const QString& unit,
                                   const std::vector<HeightEstimateCount>& counts);
// The stored counts; none without the file or the table.
std::vector<HeightEstimateCount> readHeightEstimateCounts(const Population& population);

}  // namespace store

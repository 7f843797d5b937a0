#pragma once

// The results of the last processing run as the sheets show them, read from the result files:
// the statistics of stat.mdb ("1" the population, "0" the species), the per-hectare values of
// every primary unit (calc_am.mdb "1", and per species calc_fis.mdb "0") and the tree counts of
// calc.mdb "0". What the run does not store (the statistics of the number of trees, the class
// means over the population) is computed by the statistics layer from these records.

#include <QString>
#include <map>
#include <vector>

#include "export/export_source.h"
#include "stats/class_means.h"

namespace spreadsheet {

// The estimate of one measure per hectare and for the population, with its 95 % limits.
struct Estimate {
    double mean = 0, standardError = 0, lower = 0, upper = 0, samplingError = 0;
    double total = 0, totalLower = 0, totalUpper = 0;
};
Estimate estimateOf(const stats::MeasureStatistics& m);

struct PopulationResults {
    Estimate volume, basalArea;
    bool treesKnown = false;  // the constants could be formed for the number of trees
    Estimate trees;
    double t = 0;                 // Student's t the limits were computed with
    double degreesOfFreedom = 0;  // its degrees of freedom
};
PopulationResults populationResults(const ExportSource& source);

// The estimates of the number of trees, which the run does not store, of the population and
// of each species (by code as the key holds it), with the constants and the t of the run;
// formed once for an export.
struct TreeCountEstimates {
    Estimate population;
    std::map<QString, Estimate> species;
};

struct SpeciesResults {
    QString code;  // as the key holds it
    QString name;  // Nome_Vulgar of stat.mdb "0"
    Estimate volume, basalArea;
    bool treesKnown = false;  // the constants could be formed for the number of trees
    Estimate trees;           // from the species' counts of calc.mdb "0", with the run's t
};
// stat.mdb "0" in table order.
std::vector<SpeciesResults> speciesResults(const ExportSource& source);

// The per-hectare class values of every primary unit for all species together (calc_am.mdb
// "1"); the unit is found by its key, and records of no listed unit are left out.
struct UnitValues {
    int unit = 0;  // position in source.numbers
    stats::UnitClassValues values;
};
std::vector<UnitValues> unitValues(const ExportSource& source);
// The plain sums of every primary unit, all species together (calc_am.mdb "0": the trees
// accumulated, their basal area and volume), in the same form (the values are not per hectare).
std::vector<UnitValues> unitSums(const ExportSource& source);

// The class means over every primary unit of the population (a unit without the group counting
// as zero), per species from calc_fis.mdb "0" (group = the species code, in the order of first
// appearance) and for all species together from calc_am.mdb "1" (one entry, group empty; none
// without records). Formed as the records stream by: the memory does not grow with the units.
std::vector<stats::ClassMeans> speciesMeans(const ExportSource& source);
std::vector<stats::ClassMeans> allSpeciesMeans(const ExportSource& source);

}  // namespace spreadsheet

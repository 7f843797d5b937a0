#pragma once

// The structure of the forest and the sufficiency of the sample, written to estrutura.mdb by
// every processing run from what the run accumulates (no second read of the trees):
//   "Fitossociologia" one record per species in the order of the codes: density, frequency and
//                     dominance, absolute and relative, and the importance values IVC and IVI;
//   "Diversidade"     one record: species, trees, Shannon's H, Simpson's C, Pielou's J;
//   "Distribuicao"    one record per species × enabled DAP class, then one per class for all
//                     species together (code "*"): trees, basal area and volume per hectare;
//   "Suficiencia"     volume and basal area: the coefficient of variation of the primary units'
//                     per-hectare values and the primary units the required error needs.
// With n primary units, m secondary units of a ha each, the sampled area is A = n × m × a.

#include <QHash>
#include <QString>
#include <QStringView>
#include <array>
#include <span>
#include <vector>

#include "fielddata/processing_variables.h"
#include "fielddata/species_register.h"
#include "measures/accumulation.h"

namespace stats {

// The sampling error a run requires when none is given, in %.
inline constexpr double defaultRequiredError = 10;

// What a run gathers while it accumulates the units: per species, its trees by class and the
// secondary units where it was found; per primary unit, its volume and basal area.
struct SpeciesTally {
    QString code;         // as stored
    QString name;         // Nome_Vulgar of its first tree
    qint64 subUnits = 0;  // secondary units where it was found
    qint64 units = 0;     // primary units where it was found
    measures::ClassTally classes;
};

// A species' trees in one primary unit, for the stratified estimates per species.
struct UnitSpeciesTally {
    QString code;
    double volume = 0, basalArea = 0;
    qint64 trees = 0;
};

struct UnitTally {
    int unit = 0;  // position in the list of sample numbers
    double volume = 0, basalArea = 0;
    qint64 trees = 0;
    std::vector<UnitSpeciesTally> species;  // in the order first met in the unit
};

struct StructureTally {
    std::vector<SpeciesTally> species;  // in the order first met
    QHash<QString, int> index;          // code → position in species
    std::vector<UnitTally> units;
    std::vector<int> unitSlot;  // while a unit is tallied: species → its place in the unit, or -1
};

// The trees of one DAP class of a calc.mdb "0" record, as measures::ClassTally holds them.
struct ClassTrees {
    int dapClass = 0;  // from 0
    qint64 count = 0;
    double basalArea = 0, volume = 0;
};

// Appends the classes of a record's tally that hold anything: a class of none adds nothing to
// any sum the structure forms (every sum starts at +0).
void appendClassTrees(const measures::ClassTally& tally, std::vector<ClassTrees>& into);

// A calc.mdb "0" record of a primary unit before the totals: its species and its classes that
// hold anything, in their order.
struct TalliedRecord {
    QStringView code, name;
    std::span<const ClassTrees> classes;
};

// Adds the primary unit at `unit`: its calc.mdb "0" records before the totals, all kept.
void tallyUnit(StructureTally& tally, int unit, std::span<const TalliedRecord> records);
// Adds what another thread gathered.
void mergeTally(StructureTally& into, const StructureTally& from);

struct StructureDesign {
    long long n = 0;  // primary units listed
    double m = 0;     // Nro_US
    double a = 0;     // Area_US, ha
    fielddata::DapClasses classes;
    double requiredError = defaultRequiredError;  // %
    // N, the primary units that fit in the population, when the sufficiency applies the
    // correction for a finite population; 0: an infinite population.
    double finiteUnits = 0;
};

// Reads n, Nro_US, Area_US and the DAP classes from the boxes (checked before by the run);
// `finiteUnits` is N when the correction for a finite population is applied, 0 otherwise.
StructureDesign structureDesign(long long n, const fielddata::ProcessingVariables& variables,
                                double requiredError, double finiteUnits = 0);

struct PhytosociologyRecord {
    QString code, commonName, scientificName;
    bool registered = false;  // the register holds the code (otherwise no scientific name)
    qint64 n = 0;
    double da = 0, dr = 0, fa = 0, fr = 0, doa = 0, dor = 0, ivc = 0, ivi = 0;
    // The frequency by primary unit (cluster), beside that by secondary unit (FA, FR, which
    // IVI takes): % of the n clusters where the species was found, and its share of the sum.
    double faUnits = 0, frUnits = 0;
};

struct DiversityRecord {
    qint64 s = 0, n = 0;
    double h = 0, c = 0, j = 0;
    double qm = 0;  // Jentsch's mixing quotient S / N (1 : N / S)
};

struct DistributionRecord {
    QString code;  // "*" for all species together
    int dapClass = 0;
    double lower = 0, upper = 0;
    double nHa = 0, gHa = 0, vHa = 0;
};

struct SufficiencyRecord {
    QString variable;  // "Volume", "Área basal"
    double cv = 0, requiredError = 0;
    qint64 measured = 0, needed = 0;
    bool sufficient = false;
};

struct ForestStructure {
    std::vector<PhytosociologyRecord> species;
    DiversityRecord diversity;
    std::vector<DistributionRecord> distribution;
    std::array<SufficiencyRecord, 2> sufficiency;  // volume, basal area
};

inline const QString allSpeciesCode = QStringLiteral("*");

ForestStructure computeForestStructure(const StructureTally& tally, const StructureDesign& design,
                                       const fielddata::SpeciesRegister& names);

// The smallest n′ ≥ 2 with n′ ≥ t(n′ − 1)² × CV² / E², t the exact quantile at n′ − 1; with a
// finite population of `finiteUnits` = N primary units (above 0), the smallest n′ ≥ 2 with
// n′ ≥ t² CV² / (E² + t² CV² / N), which never exceeds N.
qint64 requiredUnits(double cv, double requiredError, double finiteUnits = 0);

// The coefficient of variation (%) of the values: their standard deviation (divisor n − 1) over
// their mean; 0 when the mean is 0 or there are fewer than two values.
double coefficientOfVariation(const std::vector<double>& values);

}  // namespace stats

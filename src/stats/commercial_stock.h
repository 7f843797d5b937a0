#pragma once

// The commercial stock that a forest management plan asks for: the trees of commercial species
// (the register's `Comercial`), from the minimum cutting diameter up (population option
// "diametro_corte", 50 cm unless set) and of a commercial quality (option
// "qualidades_comerciais", "1,2" unless set). Per commercial species and for all of them
// together (code "*"): trees, basal area and volume per hectare, and for the volume the
// cluster-sampling estimate of the population's own statistics (stats::computeStatistics with
// the run's constants, Student's t at n − 1 degrees of freedom from stats::studentT95): its
// standard error, 95 % limits, sampling error and the population total with its limits.
// Written by every processing run to estoque.mdb "Estoque", from the trees the run reads once:
// each unit's commercial trees are tallied as the unit is read.

#include <QHash>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

#include "fielddata/species_register.h"
#include "measures/accumulation.h"
#include "stats/cluster_statistics.h"
#include "store/population.h"
#include "store/table_reader.h"

namespace stats {

inline const QString cuttingDiameterOption = QStringLiteral("diametro_corte");
inline const QString commercialQualitiesOption = QStringLiteral("qualidades_comerciais");
inline constexpr double defaultCuttingDiameter = 50;  // cm
inline const QString defaultCommercialQualities = QStringLiteral("1,2");

struct CommercialSelection {
    double minimumDap = defaultCuttingDiameter;               // cm, inclusive
    std::array<bool, 4> qualities{true, true, false, false};  // QL 1 … 4
};

// The selection stored with the population (its defaults where nothing is stored). Throws an
// Error naming the option when a stored value is not a diameter above 0 or a list of qualities
// from 1 to 4.
CommercialSelection commercialSelection(const store::Population& population);
// The qualities of a text such as "1,2" or "1 2 3"; false when the text names none or one
// outside 1–4.
bool parseCommercialQualities(const QString& text, std::array<bool, 4>& qualities);
QString qualitiesText(const std::array<bool, 4>& qualities);  // "1,2"

// Whether a register's `Comercial` text says the species is commercial: "Sim", "S", "1", "X",
// "Comercial", "Verdadeiro", "True" (letter case and accents aside); anything else, empty
// included, says it is not.
bool isCommercial(const QString& commercialText);

// Which trees the stock takes: the selection and the register's commercial species.
struct CommercialRules {
    CommercialSelection selection;
    QHash<QString, bool> commercial;  // by code as stored and without its blanks
    int subUnits = 0;                 // Nro_US

    bool isCommercialCode(const QString& code) const;
};

// Reads the register's `Comercial` of the population (arboreal.mdb "Cad_Espécies").
CommercialRules commercialRules(const store::Population& population,
                                const CommercialSelection& selection, int subUnits);

// What the commercial trees of one primary unit come to, per species and secondary unit.
struct UnitCommercialTrees {
    struct Species {
        QString code;                           // as stored
        QString name;                           // Nome_Vulgar of its first tree
        std::vector<double> volume, basalArea;  // per US (index US − 1)
        qint64 trees = 0;
    };
    int unit = 0;                  // position in the list of sample numbers
    std::vector<Species> species;  // in the order first met
    QHash<QString, int> index;     // code → position in `species`
};

void clearUnitCommercialTrees(UnitCommercialTrees& unit);

// Adds an accumulated tree (measures::examineTree took it) of CAP `cap` (cm) when the rules
// select it: a commercial species, DAP = CAP / pi at least the cutting diameter, a commercial
// quality.
void addCommercialTree(UnitCommercialTrees& unit, const measures::AccumulatedTree& tree,
                       const store::FieldValue& cap, const CommercialRules& rules);

struct CommercialStockRecord {
    QString code;  // allSpeciesCode ("*") for all commercial species
    QString name;
    qint64 trees = 0;  // counted in the sample
    double nHa = 0;
    StatisticsRecord stats;  // volume (vol) and basal area (g)
};

struct CommercialStock {
    CommercialSelection selection;
    std::vector<CommercialStockRecord> species;  // in the byte order of the codes
    CommercialStockRecord all;                   // "*"
    RunConstants constants;                      // t from studentT95(n − 1)
};

// The stock from what the units' commercial trees came to (units without any need not be
// given), with the run's constants (n the primary units listed) and t at n − 1 degrees of
// freedom; species named from the register, else by their first tree.
CommercialStock computeCommercialStock(const std::vector<UnitCommercialTrees>& units,
                                       const CommercialSelection& selection, RunConstants constants,
                                       const fielddata::SpeciesRegister& names);

// The line of a run's summary: the selection, V/ha of all commercial species with its limits
// and sampling error, the trees and species it holds (numbers in `locale`).
QString commercialStockLine(const CommercialStock& stock, const QLocale& locale);

}  // namespace stats

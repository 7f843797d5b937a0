#pragma once

// The commercial stock that a forest management plan asks for: the trees of commercial species
// (the register's `Comercial`), from the minimum cutting diameter up (population option
// "diametro_corte", 50 cm unless set) and of a commercial quality (option
// "qualidades_comerciais", "1,2" unless set). Per commercial species and for all of them
// together (code "*"): trees, basal area and volume per hectare, and for the volume the
// cluster-sampling estimate of the population's own statistics (stats::computeStatistics with
// the run's constants, Student's t at n − 1 degrees of freedom from stats::studentT95): its
// standard error, 95 % limits, sampling error and the population total with its limits.
// Written by every processing run to estoque.mdb "Estoque".

#include <QLocale>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

#include "fielddata/species_register.h"
#include "stats/cluster_statistics.h"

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
CommercialSelection commercialSelection(const QString& populationFolder);
// The qualities of a text such as "1,2" or "1 2 3"; false when the text names none or one
// outside 1–4.
bool parseCommercialQualities(const QString& text, std::array<bool, 4>& qualities);
QString qualitiesText(const std::array<bool, 4>& qualities);  // "1,2"

// Whether a register's `Comercial` text says the species is commercial: "Sim", "S", "1", "X",
// "Comercial", "Verdadeiro", "True" (letter case and accents aside); anything else, empty
// included, says it is not.
bool isCommercial(const QString& commercialText);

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

// Reads the trees of every unit (`unitFiles`, the sample units of the run in their order) and
// forms the stock. Each tree counts when the accumulation takes it (measures::examineTree) and
// it passes the selection; its diameter is CAP / pi with the program's pi.
CommercialStock computeCommercialStock(const QString& populationFolder,
                                       const CommercialSelection& selection,
                                       const QStringList& unitFiles, RunConstants constants,
                                       int subUnits);

// The line of a run's summary: the selection, V/ha of all commercial species with its limits
// and sampling error, the trees and species it holds (numbers in `locale`).
QString commercialStockLine(const CommercialStock& stock, const QLocale& locale);

}  // namespace stats

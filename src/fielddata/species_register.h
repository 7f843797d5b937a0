#pragma once

// The species register of a population (arboreal.mdb "Cad_Espécies") read whole into memory:
// the names of each code, for results that list species by name.

#include <QHash>
#include <QString>

#include "store/population.h"

namespace fielddata {

struct SpeciesNames {
    QString common;      // Nome_Vulgar
    QString scientific;  // Nome_Científico
    double density = 0;  // Densidade: wood density in g/cm³; 0 when the register gives none
};

// The field of the wood density in Cad_Espécies, and its addition to a register made before it
// existed (an empty column: no species has a density until one is typed or imported).
inline const QString densityField = QStringLiteral("Densidade");
void provideDensityField(const QString& registerFile);  // the population's arboreal.mdb

class SpeciesRegister {
public:
    // Reads the register of the population folder; a missing Nome_Científico field reads as
    // empty names, a missing Densidade field as no density.
    static SpeciesRegister read(const store::Population& population);

    void add(const QString& code, const SpeciesNames& names);
    // The entry of the code as stored, else the entry of the code without its blanks; the first
    // entry of a code that the register holds twice. Null when there is none.
    const SpeciesNames* find(const QString& code) const;

private:
    QHash<QString, SpeciesNames> byCode_;     // as stored
    QHash<QString, SpeciesNames> byTrimmed_;  // without blanks
};

}  // namespace fielddata

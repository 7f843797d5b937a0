#pragma once

// The register of the vegetation types (strata) of a population: fisio.mdb table "Geral"
// [Bacia, Fisionomia, Área], each type with its basin and its area in hectares. The stratified
// estimates of the processing run weigh each stratum by its area, and each sample unit's header
// names its stratum in its field Fisionomia.
//
// The register is typed in the window ("Cadastros", tab "Fisionomias") or imported from a
// spreadsheet saved as CSV (inventario-lote estratos POP --importar). A register that is
// imported or checked has every name filled and unique (compared without regard to letter
// case, accents and surrounding blanks) and every area above 0.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "store/population.h"

namespace fielddata {

struct Stratum {
    QString basin;    // Bacia
    QString name;     // Fisionomia
    double area = 0;  // Área, ha
};

inline const QString strataFile = QStringLiteral("fisio.mdb");
inline const QString strataTable = QStringLiteral("Geral");

// The register in table order. Records with neither a name nor an area (a row left blank) are
// left out; the others are returned as stored (an area not stored reads as 0).
std::vector<Stratum> readStrata(const store::Population& population);

// The key a stratum's name is matched by: without surrounding blanks, letter case or accents.
QString stratumKey(const QString& name);

// What is wrong with the register, one sentence a problem (a record without a name, an area not
// above 0, a name given twice); empty when it can weigh a stratified estimate.
QStringList strataProblems(const std::vector<Stratum>& strata);

// The sum of the areas against the population's area (Area_Pop, ha): a sentence telling the
// difference when they differ by more than 0,01 ha; empty otherwise (and without strata).
QString strataAreaNote(const std::vector<Stratum>& strata, double populationArea);

// Reads a register from a spreadsheet saved as CSV with the columns Bacia (optional),
// Fisionomia and Área (ha) in any order, named without regard to case or accents. Throws a
// store::Error listing every bad row (a name missing or given twice, an area that is not a
// number above 0) so that nothing is half taken.
std::vector<Stratum> readStrataSheet(const QString& path);

// Replaces the register with `strata` in one transaction (all or nothing). Throws a
// store::Error, with nothing changed, when strataProblems() finds anything.
void replaceStrata(const store::Population& population, const std::vector<Stratum>& strata);

// The stratum named by each header: the field Fisionomia of Cab_Amostra for each sample number
// of `sampleNumbers` (as the processing screen listed them), in their order; an empty text where
// the header has none.
QStringList headerStrata(const store::Population& population, const QStringList& sampleNumbers);

}  // namespace fielddata

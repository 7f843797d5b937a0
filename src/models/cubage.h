#pragma once

// The cubage of a population (cubagem.mdb): the sections measured on its sample trees, their
// volumes by Smalian, Huber and Newton, and the Schumacher–Hall fits by range of DAP that give
// the coefficients of the volume equation (B10 … FC2). Importing a cubage sheet replaces the
// population's cubage whole; the coefficients reach var.mdb only when the user asks
// (writeVolumeCoefficients), the previous ones kept with their date.
//   "Secoes"  one record per measured section: Árvore, Linha (of the sheet), h_secao, d_secao,
//             g_secao (m²), V_Smalian of the piece from it up to the next section;
//   "Arvores" one record per tree: Árvore, DAP, Altura, Secoes, V_Smalian, V_Huber, V_Newton
//             (null where the sections do not allow them), Faixa, V_Estimado, Residuo_pct;
//   "Ajustes" one record per fit: Faixa, b0, b1, b2, n, R2_aj, Syx_pct, Meyer, Syx, Data.

#include <QString>
#include <optional>
#include <vector>

#include "fielddata/cubage_sheet.h"
#include "fielddata/processing_variables.h"
#include "models/tree_volume.h"
#include "models/volume_equation.h"
#include "store/population.h"

namespace models {

inline const QString cubageFile = QStringLiteral("cubagem.mdb");
// var.mdb's table of the coefficients replaced by writeVolumeCoefficients().
inline const QString coefficientHistoryTable = QStringLiteral("Historico_Volume");
// The population option of the trees each range of DAP needs for a fit of its own.
inline const QString treesPerRangeOption = QStringLiteral("cubagem_arvores_faixa");

struct CubedTreeResult {
    fielddata::CubedTree tree;
    TreeVolume volume;
    QString range;                      // of the fit it entered; empty when none succeeded
    std::optional<double> estimated;    // by that fit, m³
    std::optional<double> residualPct;  // 100 · (V_Smalian − V_Estimado) / V_Smalian
};

struct Cubage {
    QString population;
    std::vector<CubedTreeResult> trees;
    std::vector<VolumeFit> fits;
    int treesPerRange = defaultTreesPerRange;
    std::optional<fielddata::VolumeCoefficients> coefficients;  // when every fit succeeded
    QString coefficientsProblem;                                // why there are none
    QStringList ignoredColumns;                                 // of the sheet imported

    // Portuguese lines: the trees' volumes, the fits and the variables they give, as the batch
    // tool prints them (numbers in the user's locale).
    QString text() const;
};

// The cubage of the trees: volumes, fits and coefficients, nothing stored.
Cubage computeCubage(const std::vector<fielddata::CubedTree>& trees,
                     int treesPerRange = defaultTreesPerRange);

// Reads the sheet (every problem named, nothing written when there is any), computes the cubage
// and stores it in cubagem.mdb in one transaction, replacing the cubage there; a population
// made before cubagem.mdb existed receives the file. var.mdb is not touched.
Cubage importCubage(const store::Population& population, const QString& sheetPath,
                    int treesPerRange = defaultTreesPerRange);

// The cubage stored in cubagem.mdb fitted again (with another number of trees per range, say)
// and stored again; throws an Error when the population has no cubage.
Cubage storedCubage(const store::Population& population, int treesPerRange = defaultTreesPerRange);
// The same, read and fitted without writing anything.
Cubage loadCubage(const store::Population& population, int treesPerRange = defaultTreesPerRange);
// Whether the population holds a cubage (cubagem.mdb with at least one tree).
bool hasCubage(const store::Population& population);

// Writes the coefficients into the population's processing variables (var.mdb "0": B10, B11,
// B12, FC1, B20, B21, B22, FC2) in one transaction, after keeping the values they replace in
// var.mdb's table "Historico_Volume" with the date and time. The trees' volumes change only
// with the next recalculation.
void writeVolumeCoefficients(const store::Population& population,
                             const fielddata::VolumeCoefficients& coefficients);

// The coefficients of the last record of "Historico_Volume" put back into the variables, and
// that record removed; throws an Error when there is none.
fielddata::VolumeCoefficients restorePreviousCoefficients(const store::Population& population);

// The variables as "B10 = …" lines, in the user's locale.
QString coefficientsText(const fielddata::VolumeCoefficients& c);

}  // namespace models

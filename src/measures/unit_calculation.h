#pragma once

// The measures of every tree of one sample unit, written back into its tree table: the button
// "Cálculos" of the line entry, and the per-unit pass of the recalculation of a population.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "fielddata/processing_variables.h"
#include "host/progress.h"
#include "measures/height_estimation.h"

namespace store {
class Database;
class DataSource;
}  // namespace store

namespace measures {

// The tree table of a sample unit's database.
inline const QString treeTable = QStringLiteral("0");

// What the trees are computed with: the coefficients and the class rule as the variables boxes
// show them, and the window's pi.
struct MeasureSettings {
    fielddata::VolumeCoefficients coefficients;
    fielddata::DapClasses classes;
    double pi = 0;
};

// Reads the coefficients (locale numbers: text that is not a number throws a store::Error
// naming the box, before anything is touched) and the class bounds and flags of the boxes.
// The class bounds are read once for a whole run: nothing can change the boxes while it lasts,
// so this is the same as reading them again for every tree.
MeasureSettings measureSettings(const fielddata::ProcessingVariables& variables, double pi);

// Which trees are computed; the others get measures 0 and class 0. A null, negative or zero
// circumference always leaves the tree out; without a height (null, 0 or negative) the tree
// gets its basal area and DAP class and volume 0.
enum class TreeTest {
    CodeAndCap,  // "Cálculos": the code without its blanks is not empty as well
    Cap,         // the recalculation: the code plays no part
};

// A pass over every tree of table "0" of a unit database, in table order and in one transaction
// (a failure leaves the unit as it was). For every tree it reads CAP, H_Com and Código and
// writes Volume, Area_Basal and C_CAP, followed by `extraFields` with the values that `extra`
// gives for the tree's code (as stored; a null code is one blank).
//
// With `heights` holding fits, a tree with a code, a circumference and a quality but no
// height is computed at its estimated height, kept in H_Est (the field is added to a table
// made before it); a measured tree's H_Est is emptied. A table with H_Est and no fits to
// estimate with gets it emptied everywhere: the measures are again those of the typed heights.
// H_Com is only read. `estimated` (when given) counts the estimates by group and model.
struct UnitPass {
    TreeTest test = TreeTest::CodeAndCap;
    QStringList extraFields;
    std::function<void(const QString& code, std::vector<QVariant>& extraValues)> extra;
    const HeightEstimator* heights = nullptr;
    EstimateCounts* estimated = nullptr;
};

// Returns the number of tree records. `trees` receives the progress through the unit: the whole
// part of computed trees / records × 100, after each computed tree (only when it changes).
qint64 rewriteUnitTrees(store::Database& unit, const MeasureSettings& settings,
                        const UnitPass& pass, const host::ProgressFn& trees);

// The recalculation's pass over the units of a population, one unit after the other: each unit
// is opened without the schema read of a Database (nor a journal or a sync: it is a copy), and the
// statements formed for one unit serve the next ones while their tree table is declared alike,
// which one statement checks. A unit that differs, or that SQLite cannot take, goes through a
// Database, so its messages are the usual ones.
class UnitRewriter {
public:
    explicit UnitRewriter(const MeasureSettings& settings);
    ~UnitRewriter();
    UnitRewriter(const UnitRewriter&) = delete;
    UnitRewriter& operator=(const UnitRewriter&) = delete;

    // rewriteUnitTrees() on the staged copy of a unit database at `path` (store::StagedFiles),
    // which is discarded when the pass fails.
    qint64 rewrite(const QString& path, const UnitPass& pass, const host::ProgressFn& trees);

private:
    struct Schema;
    MeasureSettings settings_;
    std::unique_ptr<Schema> schema_;
};

// "Cálculos": every tree record of the unit open in the tree-records data source (Data2) is
// rewritten, in one transaction. The edits of bound boxes not yet stored are written first;
// afterwards the source re-reads the table, keeps its current record and tells its listeners.
// A unit without trees has nothing to compute.
// The population's height fits (hipsometria.mdb beside the unit) give the missing heights.
void calculateUnit(store::DataSource& trees, const MeasureSettings& settings,
                   const host::ProgressFn& progress);
void calculateUnit(store::Database& unit, const MeasureSettings& settings,
                   const host::ProgressFn& progress);

}  // namespace measures

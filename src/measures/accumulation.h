#pragma once

// The accumulation of the tree records of the sample units into the calc tables: per species,
// primary unit (UP) and secondary unit (US) in calc.mdb "0", per UP in calc_am.mdb "0" (sums)
// and "1" (per hectare of sampled area), per UP and species per hectare in calc_fis.mdb "0".
// Every sum is split by DAP class (1–12) and quality (1–4) over the fields vc…, gc…, fc…
// ("vc3q2": volume of class 3, quality 2).
//
// A field holds its value by the storage rule of its declared type: every addition is rounded
// the way the field would store it (single precision for SINGLE fields), so the sums formed in
// memory are exactly what adding tree by tree into the stored records would leave.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <bit>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "store/database.h"
#include "store/population.h"
#include "store/storage_rules.h"
#include "store/table_reader.h"

namespace measures {

inline constexpr int dapClassCount = 12;
inline constexpr int qualityCount = 4;
inline constexpr int cellCount = dapClassCount * qualityCount;

// The position of a class/quality accumulator in the order vc1q1, vc1q2, … vc1q4, vc2q1, …
constexpr int cellIndex(int dapClass, int quality) {
    return (dapClass - 1) * qualityCount + quality - 1;
}

enum class Measure { Volume = 0, BasalArea = 1, Frequency = 2 };  // "vc", "gc", "fc"
inline constexpr int measureCount = 3;

// "vc", "gc" or "fc", the class number, "q", the quality number: "vc3q2", "fc12q4".
QString accumulatorField(Measure measure, int cell);

// The value as a result field of that type holds it: the storage rule of its declared type
// (a number that does not fit is refused when the record is written).
inline double hold(store::FieldType type, double value) {
    return store::heldNumber(type, value).value;
}

// The holding of each of the 144 accumulator fields of a table; a missing field throws an
// Error naming the table and the field.
struct AccumulatorHoldings {
    std::array<std::array<store::FieldType, cellCount>, measureCount> field{};
};
AccumulatorHoldings accumulatorHoldings(const store::TableInfo& table);

// The 144 accumulators of one record, as its fields hold them: value[measure][cell].
struct ClassQualitySums {
    std::array<std::array<double, cellCount>, measureCount> value{};
};

// Whether an accumulated value is +0, which a record of mostly empty cells may leave out: every
// sum starts at +0 and so never becomes -0, and adding +0 changes no sum.
inline bool isPlusZero(double v) {
    return std::bit_cast<quint64>(v) == 0;
}

// Adds one tree's volume, basal area and count to the cell, each rounded as its field holds it.
void addToCell(ClassQualitySums& sums, const AccumulatorHoldings& holdings, int cell, double volume,
               double basalArea, double count);

// The fields of a tree record the accumulation reads, in the order examineTree() takes them.
const QStringList& accumulationFields();

// A tree that is accumulated, as read from its record.
struct AccumulatedTree {
    QString code;  // without leading and trailing blanks
    int us = 0;
    int cell = 0;  // cellIndex(C_CAP, QL)
    float volume = 0;
    float basalArea = 0;
    QString name;  // Nome_Vulgar; an empty name stays empty
};

// Why a tree that is to be accumulated cannot be: the accumulator it names does not exist, or
// its record lacks what the accumulation needs.
enum class TreeGap { None, Quality, DapClass, SubUnit, SubUnitRange, Measures };

// Why a tree that is read and has no gap is not accumulated, in the order it is judged.
enum class LeftOut { None, NoCode, CodeZ00, NoQuality, NoDapClass };

struct TreeExamination {
    bool accumulated = false;
    TreeGap gap = TreeGap::None;
    LeftOut leftOut = LeftOut::None;
    bool hasDapClass = false;  // C_CAP above 0, whatever else the record holds
    QVariant value;            // the value at fault
    AccumulatedTree tree;
};

// A tree is accumulated when QL, C_CAP and Código are present, the code without its blanks is
// neither empty nor "Z00", and C_CAP is above 0. Such a tree then needs QL 1–4, C_CAP at most
// 12, a US (from 1 to `subUnits`, when that is above 0: a US beyond the design would become a
// secondary unit of its own) and its measures; otherwise the examination names the gap.
// `values` come in the order of accumulationFields().
TreeExamination examineTree(const std::vector<QVariant>& values, int subUnits = 0);

// Equal texts held once: the trees of a unit repeat few codes and names, so each distinct text
// is decoded once and shared.
class TextCache {
public:
    const QString& operator()(std::string_view bytes) {
        auto it = texts_.find(bytes);
        if (it == texts_.end())
            it = texts_
                     .emplace(std::string(bytes),
                              QString::fromUtf8(bytes.data(), qsizetype(bytes.size())))
                     .first;
        return it->second;
    }

private:
    std::map<std::string, QString, std::less<>> texts_;
};

// The same examination of the values as the lean read hands them over.
TreeExamination examineTree(const store::FieldValue* values, TextCache& texts, int subUnits = 0);

// What is wrong with a tree with a gap: "A árvore nº 12 da unidade amostral 0043 tem qualidade
// (QL) 7, fora de 1 a 4". `subUnits` is the number of secondary units of the design.
QString treeGapLine(const TreeExamination& examination, const QString& sampleNumber,
                    const QVariant& treeNumber, int subUnits = 0);
// The message that stops the run for a tree with a gap: its line and what to do.
QString treeGapMessage(const TreeExamination& examination, const QString& sampleNumber,
                       const QVariant& treeNumber, int subUnits = 0);

// What the accumulation of a unit needs besides its trees.
struct AccumulationRules {
    float sampledArea = 1;  // A: the area of one primary unit, Nro_US × Area_US, single precision
    AccumulatorHoldings speciesSubUnit;     // calc.mdb "0"
    AccumulatorHoldings unit;               // calc_am.mdb "0"
    AccumulatorHoldings unitPerHectare;     // calc_am.mdb "1"
    AccumulatorHoldings speciesPerHectare;  // calc_fis.mdb "0"
};

// The trees of a record by DAP class (all qualities): their number and their basal area and
// volume summed in double precision from the values the trees hold. The forest structure is
// formed from these, without the rounding of the stored accumulators.
struct ClassTally {
    std::array<qint64, dapClassCount> count{};
    std::array<double, dapClassCount> basalArea{}, volume{};
};

struct SpeciesSubUnitSums {  // a calc.mdb "0" record
    QString code;
    int us = 0;
    QString name;  // of the tree that created it
    ClassQualitySums sums;
    ClassTally tally;
};

struct SpeciesSums {  // a calc_fis.mdb "0" record
    QString code;
    QString name;
    ClassQualitySums sums;
};

// The accumulation of one sample unit: every record it creates, in the order of its first tree.
struct UnitAccumulation {
    std::vector<SpeciesSubUnitSums> speciesSubUnits;  // calc.mdb "0"
    bool hasTrees = false;                            // calc_am "0" and "1" have its record
    QString unitName;                                 // calc_am "0": name of its first tree
    ClassQualitySums unitSums;                        // calc_am.mdb "0"
    ClassQualitySums unitPerHectare;                  // calc_am.mdb "1"
    std::vector<SpeciesSums> speciesPerHectare;       // calc_fis.mdb "0"

    QHash<QString, int> speciesIndex;  // code → position in speciesPerHectare
    QHash<qint64, int> subUnitIndex;   // (species position, US) → position in speciesSubUnits
};

// Empties the accumulation for the next unit, keeping the memory it holds: a thread reads one
// unit after another with one accumulation.
void clearUnit(UnitAccumulation& unit);

// Adds one tree to the four records it touches: calc "0" (and its tally), calc_am "0",
// calc_am "1" and calc_fis "0". The per-hectare values are the quotients by A, each rounded to
// single precision before it is added.
void accumulateTree(UnitAccumulation& unit, const AccumulatedTree& tree,
                    const AccumulationRules& rules);

// Keys of the records. The species code (without its blanks, as accumulated) and the sample
// number are used as stored; the US as its decimal digits. The population name is the population
// folder's own name (Pop_01).
QString speciesSubUnitKey(const QString& code, const QString& sampleNumber, int us);  // MMB_0043_2
QString unitKey(const QString& populationName, const QString& sampleNumber);          // Pop_01\0043
QString unitSpeciesKey(const QString& unitKey, const QString& code);  // Pop_01\0043_MMB
QString populationName(const store::Population& population);

// The record that an emptied table receives, keyed by a single blank.
inline const QString placeholderKey = QStringLiteral(" ");
// The removal of the placeholders takes every record whose key ends with a blank (in calc "0",
// calc_fis "0" and calc_am "0"): a code stored with a trailing blank goes with them.
inline bool goesWithPlaceholders(const QString& key) {
    return key.endsWith(u' ');
}

}  // namespace measures

#pragma once

#include <QString>
#include <array>

#include "store/population.h"

namespace store {
class RecordSet;
}

namespace fielddata {

// The processing variables of a population as text, each as it is written (in the window,
// typed and not yet stored included; in the batch tool, from the stored record of var.mdb
// table "0", formatted as the window shows it). The stored field of each is in quotes.
struct VariablesText {
    QString areaNome;  // the area's name, "Area_Nome"
    // The area of the population, of a primary unit and of a secondary unit, in hectares
    // ("Area_Pop", "Area_UP", "Area_US").
    QString areaPop, areaUp, areaUs;
    QString nroUs;           // secondary units to a primary unit, "Nro_US"
    QString capMin, capMax;  // the CAP range of a tree, cm ("CAP_min", "CAP_max")
    QString altMin, altMax;  // the commercial height range, m ("ALT_min", "ALT_max")
    // The volume equation's coefficients and form factor for DAP < 45 cm ("B10", "B11",
    // "B12", "FC1") and for DAP >= 45 cm ("B20", "B21", "B22", "FC2").
    std::array<QString, 4> b1;
    std::array<QString, 4> b2;
    // The twelve DAP classes, cm: class k's lower bound at 2k-2 ("CAP_ka"), its upper bound at
    // 2k-1 ("CAP_kb"); whether class k is counted ("Flag_k").
    std::array<QString, 24> bounds;
    std::array<bool, 12> flags{};
};

// The values the window shows while no population's record is bound.
VariablesText designVariables();
// The stored record (var.mdb table "0", current record of `record`) as the window shows it.
VariablesText variablesFromRecord(const store::RecordSet& record);
// The whole file: opens var.mdb of the population folder and reads its one record.
VariablesText storedVariables(const store::Population& population);

struct VolumeCoefficients {
    double b10 = 0, b11 = 0, b12 = 0, fc1 = 0;  // DAP < 45 cm
    double b20 = 0, b21 = 0, b22 = 0, fc2 = 0;  // DAP >= 45 cm
};
// Locale numbers; text that is not a number throws naming its coefficient.
VolumeCoefficients readCoefficients(const VariablesText& v);

struct DapClasses {
    std::array<double, 12> lower{}, upper{};  // cm of diameter
    std::array<bool, 12> enabled{};
};
// Leading-number parse of the bounds (decimal comma or point), the ticks of the flags.
DapClasses readDapClasses(const VariablesText& v);

struct EntryLimits {
    float capMin = 0, capMax = 0, altMin = 0, altMax = 0;
};
// Leading-number parse (decimal comma or point), then single precision.
EntryLimits readEntryLimits(const VariablesText& v);

// A number of a box read with localeNumber(): its value, or why the text is not one. The parse
// is made once, where the variables enter; the operation that needs the number meets the very
// error the box's text gives.
struct BoxNumber {
    double value = 0;
    QString text;   // the box's text, trimmed, for messages
    QString error;  // localeNumber()'s message when the text is not a number; empty otherwise
    bool isNumber() const { return error.isEmpty(); }
    // The value; throws a store::Error with `error` when the text is not a number.
    double number() const;
};
BoxNumber boxNumber(const QString& text, const QString& boxLabel);

// The processing variables typed, parsed once from the text of the boxes (or from the stored
// record as the boxes show it) by the parses above; the core computes from these values only.
struct ProcessingVariables {
    QString areaNome;
    BoxNumber areaPop;  // "Área (ha)"
    BoxNumber areaUp;   // "Área UP (ha)"
    BoxNumber areaUs;   // "U. Secundária (ha)"
    BoxNumber nroUs;    // "n US/UP"
    DapClasses classes;
    EntryLimits limits;
    // The volume coefficients; throws readCoefficients()' error when a box is not a number.
    const VolumeCoefficients& coefficients() const;

    VolumeCoefficients coefficients_;
    QString coefficientsError_;  // readCoefficients()' message; empty when they are numbers
};
ProcessingVariables processingVariables(const VariablesText& v);

// The stored field names of DAP class `classNumber` (1 to 12).
QString boundField(int classNumber, bool upper);  // "CAP_1a", "CAP_12b"
QString flagField(int classNumber);               // "Flag_1"

}  // namespace fielddata

#pragma once

#include <QString>
#include <array>

namespace store {
class RecordSet;
}

namespace fielddata {

// The text of the boxes of the processing-variables panel: every computing operation reads
// the variables from what the boxes show, typed and not yet stored included. The batch tool
// builds it from the stored record, formatted as the bound boxes show it.
struct VariablesText {
    QString areaNome;                 // Text11
    QString areaPop, areaUp, areaUs;  // Text10, Text8, Text6
    QString nroUs;                    // Text7
    QString capMin, capMax;           // CAP_MIN, CAP_MAX
    QString altMin, altMax;           // HCOM_MIN, HCOM_MAX
    std::array<QString, 4> b1;        // B1(0..3): B10, B11, B12, FC1
    std::array<QString, 4> b2;        // B2(0..3): B20, B21, B22, FC2
    std::array<QString, 24> bounds;   // Text3(0..23): class k lower at 2k-2, upper at 2k-1
    std::array<bool, 12> flags{};     // SSCheck1(0..11)
};

// What the panel shows when no record is bound.
VariablesText designVariables();
// The stored record (var.mdb table "0", current record of `record`) as the boxes show it.
VariablesText variablesFromRecord(const store::RecordSet& record);
// The whole file: opens var.mdb of the population folder and reads its one record.
VariablesText storedVariables(const QString& populationFolder);

struct VolumeCoefficients {
    double b10 = 0, b11 = 0, b12 = 0, fc1 = 0;  // DAP < 45 cm
    double b20 = 0, b21 = 0, b22 = 0, fc2 = 0;  // DAP >= 45 cm
};
// Locale numbers; text that is not a number throws naming its box.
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

// Field names of the record, in the panel's terms.
QString boundField(int classNumber, bool upper);  // "CAP_1a", "CAP_12b"
QString flagField(int classNumber);               // "Flag_1"

}  // namespace fielddata

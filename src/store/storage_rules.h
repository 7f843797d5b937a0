#pragma once

// The storage rules of the declared column types for a number, on plain doubles: what a field
// of each type holds when a number is written into it. The record sets (toStored), the result
// writers of a processing run and the accumulation in memory all follow this one rule.

#include <cmath>
#include <limits>

#include "store/database.h"

namespace store {

enum class NumberFit {
    Fits,        // `value` is what the field holds
    AsText,      // a text field: it holds the number's text
    NotANumber,  // infinite or not a number
    OutOfRange,  // beyond single precision, or beyond the 16-bit or 32-bit range
};

struct HeldNumber {
    double value;  // as the field holds it (the number itself for a text field)
    NumberFit fit;
};

// SINGLE rounded once to single precision; SHORT and LONG rounded to whole (halves to even, as
// the old engine rounded) and range-checked; BOOLEAN 1 for any number but 0; DOUBLE as it is.
inline HeldNumber heldNumber(FieldType type, double value) noexcept {
    if (!std::isfinite(value)) return {value, NumberFit::NotANumber};
    switch (type) {
        case FieldType::Single:
            if (std::fabs(value) > double(std::numeric_limits<float>::max()))
                return {value, NumberFit::OutOfRange};
            return {double(static_cast<float>(value)), NumberFit::Fits};
        case FieldType::Double:
            return {value, NumberFit::Fits};
        case FieldType::Short:
        case FieldType::Long: {
            const double whole = std::nearbyint(value);
            const double limit = type == FieldType::Short ? 32767.0 : 2147483647.0;
            if (whole < -limit - 1 || whole > limit) return {value, NumberFit::OutOfRange};
            return {whole, NumberFit::Fits};
        }
        case FieldType::Boolean:
            return {value != 0 ? 1.0 : 0.0, NumberFit::Fits};
        case FieldType::Text:
        case FieldType::Memo:
            break;
    }
    return {value, NumberFit::AsText};
}

// Why a number does not fit a field of that type, in Portuguese ("fora da faixa de -32768 a
// 32767"); empty when it fits.
QString numberRefusal(NumberFit fit, FieldType type);

// The text a text field holds for a number ("5", "0.25").
QString numberText(double value);

}  // namespace store

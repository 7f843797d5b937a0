// The storage rules for a number, one table for every declared type: what the field holds and
// what it refuses, the same through the rule on doubles and through the record sets' toStored.

#include "store/storage_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "store/error.h"

namespace {

using store::FieldType;
using store::NumberFit;

// When the number is refused, held is not looked at; those rows carry 0 there.
struct RuleCase {
    const char* name;
    FieldType type;
    double given;
    double held;  // for a fit; for a text field, the number whose text it holds
    NumberFit fit;
};

void PrintTo(const RuleCase& c, std::ostream* os) {
    *os << c.name;
}

// NaN is unequal even to itself, so the rows that give it are judged by their fit and never by a
// value.
const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

class StorageRule : public ::testing::TestWithParam<RuleCase> {};

// Sends one number through both paths, heldNumber() on the bare double and toStored() on a
// QVariant, and expects them to agree, so that a change to one path alone fails here.
TEST_P(StorageRule, HoldsOrRefusesTheSameWhereverTheNumberIsWritten) {
    const RuleCase& c = GetParam();
    const store::HeldNumber h = store::heldNumber(c.type, c.given);
    EXPECT_EQ(h.fit, c.fit);
    if (c.fit == NumberFit::Fits || c.fit == NumberFit::AsText) {
        EXPECT_EQ(h.value, c.held);  // bit for bit: single precision rounded once
        // -0.0 == 0.0 holds, so the comparison above would not notice a lost sign.
        EXPECT_EQ(std::signbit(h.value), std::signbit(c.held));
    }

    // The column name "campo" and the table name "t" serve the error message; the result depends
    // on the type.
    const store::Column column{"campo", c.type};
    switch (c.fit) {
        case NumberFit::Fits:
            EXPECT_EQ(store::toStored(QVariant(c.given), column, "t").toDouble(), c.held);
            break;
        case NumberFit::AsText:
            EXPECT_EQ(store::toStored(QVariant(c.given), column, "t"),
                      QVariant(store::numberText(c.given)));
            break;
        default:
            // The refusals, OutOfRange and NotANumber, end here. The message must close with the
            // very text of numberRefusal(), which ties the reason shown by one path to the fit
            // reported by the other.
            try {
                store::toStored(QVariant(c.given), column, "t");
                ADD_FAILURE() << "stored";
            } catch (const store::Error& e) {
                const QString why = store::numberRefusal(c.fit, c.type);
                EXPECT_FALSE(why.isEmpty());
                EXPECT_TRUE(e.message().endsWith(why)) << e.message().toStdString();
                EXPECT_TRUE(e.message().contains("\"campo\"")) << e.message().toStdString();
            }
    }
}

// The range is checked after rounding half to even: 32767.5 becomes 32768 and is refused, while
// -32768.5 becomes -32768 and fits. 16777217 is 2^24 + 1, which single precision cannot hold, so
// it becomes 16777216. For a Boolean nothing is rounded first: -0.5 is not zero and gives 1. A
// finite 1e39 is OutOfRange in a Single, but an infinity that was given is NotANumber.
INSTANTIATE_TEST_SUITE_P(
    Cases, StorageRule,
    ::testing::Values(
        RuleCase{"SingleRoundedOnce", FieldType::Single, 0.1, double(0.1f), NumberFit::Fits},
        RuleCase{"SingleOfAWholeNumber", FieldType::Single, 16777217, 16777216, NumberFit::Fits},
        RuleCase{"SingleNegativeZero", FieldType::Single, -0.0, -0.0, NumberFit::Fits},
        RuleCase{"SingleBeyondItsRange", FieldType::Single, 1e39, 0, NumberFit::OutOfRange},
        RuleCase{"SingleInfinite", FieldType::Single, inf, 0, NumberFit::NotANumber},
        RuleCase{"SingleNotANumber", FieldType::Single, nan, 0, NumberFit::NotANumber},
        RuleCase{"DoubleAsItIs", FieldType::Double, 0.1, 0.1, NumberFit::Fits},
        RuleCase{"DoubleInfinite", FieldType::Double, -inf, 0, NumberFit::NotANumber},
        RuleCase{"ShortHalfToEvenDown", FieldType::Short, 2.5, 2, NumberFit::Fits},
        RuleCase{"ShortHalfToEvenUp", FieldType::Short, 3.5, 4, NumberFit::Fits},
        RuleCase{"ShortTop", FieldType::Short, 32767.4, 32767, NumberFit::Fits},
        RuleCase{"ShortRoundedPastTheTop", FieldType::Short, 32767.5, 0, NumberFit::OutOfRange},
        RuleCase{"ShortBottomHalfToEven", FieldType::Short, -32768.5, -32768, NumberFit::Fits},
        RuleCase{"ShortBelowTheBottom", FieldType::Short, -32769, 0, NumberFit::OutOfRange},
        RuleCase{"LongTop", FieldType::Long, 2147483647, 2147483647, NumberFit::Fits},
        RuleCase{"LongPastTheTop", FieldType::Long, 2147483648.0, 0, NumberFit::OutOfRange},
        RuleCase{"LongNotANumber", FieldType::Long, nan, 0, NumberFit::NotANumber},
        RuleCase{"BooleanZero", FieldType::Boolean, 0, 0, NumberFit::Fits},
        RuleCase{"BooleanAnyOtherNumber", FieldType::Boolean, -0.5, 1, NumberFit::Fits},
        RuleCase{"TextHoldsTheNumbersText", FieldType::Text, 5, 5, NumberFit::AsText},
        RuleCase{"TextOfAFraction", FieldType::Text, 0.25, 0.25, NumberFit::AsText},
        RuleCase{"MemoHoldsTheNumbersText", FieldType::Memo, -3, -3, NumberFit::AsText}),
    [](const auto& info) { return std::string(info.param.name); });

// Seventeen digits would also read back exactly but would show 0.1 as 0.10000000000000001; the
// text has to be short and still return the same double.
TEST(StorageRule, NumberTextIsTheShortestThatReadsBack) {
    EXPECT_EQ(store::numberText(5), "5");
    EXPECT_EQ(store::numberText(0.25), "0.25");
    EXPECT_EQ(store::numberText(0.1).toDouble(), 0.1);
}

}  // namespace

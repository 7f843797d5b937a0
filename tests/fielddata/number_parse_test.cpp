#include "fielddata/number_parse.h"

#include <gtest/gtest.h>

#include <optional>

#include "fielddata/processing_variables.h"
#include "store/error.h"

namespace {

// One text read by the three parses: the leading number (tree numbers, quality), the leading
// decimal (limits and class bounds: comma or point), and the number in the user's locale
// (Brazilian Portuguese here, the point taken as well; nullopt where the text is not a number).
struct ParseCase {
    const char* text;
    double leading;
    double decimal;
    std::optional<double> locale;
};

void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class NumberParse : public testing::TestWithParam<ParseCase> {
protected:
    void SetUp() override {
        // The tests run under the C locale, for which Brazilian Portuguese stands in.
        if (fielddata::userLocale().name() != QStringLiteral("pt_BR"))
            GTEST_SKIP() << "user locale is " << fielddata::userLocale().name().toStdString();
    }
};

TEST_P(NumberParse, LeadingNumber) {
    const ParseCase& c = GetParam();
    EXPECT_DOUBLE_EQ(fielddata::leadingNumber(QString::fromUtf8(c.text)), c.leading);
}

TEST_P(NumberParse, LeadingDecimal) {
    const ParseCase& c = GetParam();
    EXPECT_DOUBLE_EQ(fielddata::leadingDecimal(QString::fromUtf8(c.text)), c.decimal);
}

TEST_P(NumberParse, LocaleNumber) {
    const ParseCase& c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    if (c.locale) {
        EXPECT_DOUBLE_EQ(fielddata::localeNumber(text, QStringLiteral("B10")), *c.locale);
    } else {
        try {
            fielddata::localeNumber(text, QStringLiteral("B10"));
            ADD_FAILURE() << "no conversion error";
        } catch (const store::Error& e) {
            // The message names the box so that the user knows which one to correct.
            EXPECT_TRUE(e.message().contains(QStringLiteral("B10"))) << e.what();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NumberParse,
    testing::Values(
        // A limit or class bound typed with a comma is read with its decimals by the variables
        // ("31,4" is 31,4, not 31); the tree-number parse stops at the comma.
        ParseCase{"14,9", 14, 14.9, 14.9}, ParseCase{"31,4", 31, 31.4, 31.4},
        ParseCase{"0,25", 0, 0.25, 0.25}, ParseCase{"12,12345678", 12, 12.12345678, 12.12345678},
        // The point is read as the decimal separator too; never as a group separator, since
        // the engine stores "1.000" as one.
        ParseCase{"0.5", 0.5, 0.5, 0.5}, ParseCase{"14.9", 14.9, 14.9, 14.9},
        ParseCase{"1.000", 1, 1, 1}, ParseCase{"1.000,5", 1, 1, std::nullopt},
        ParseCase{"1,2.5", 1, 1.2, std::nullopt},
        // Leading blanks are skipped; reading stops at the first other character.
        ParseCase{" 12abc", 12, 12, std::nullopt}, ParseCase{"\t 7", 7, 7, 7},
        ParseCase{"1 2", 1, 1, std::nullopt}, ParseCase{"1.2.3", 1.2, 1.2, std::nullopt},
        ParseCase{"1,2,3", 1, 1.2, std::nullopt},
        // No exponent in the leading parses.
        ParseCase{"1e3", 1, 1, 1000},
        // Signs.
        ParseCase{"-3", -3, -3, -3}, ParseCase{"+4", 4, 4, 4}, ParseCase{"-", 0, 0, std::nullopt},
        ParseCase{"--5", 0, 0, std::nullopt}, ParseCase{"-0,5", -0.0, -0.5, -0.5},
        // Text that does not begin with a number reads 0 and is no locale number.
        ParseCase{"", 0, 0, std::nullopt}, ParseCase{"   ", 0, 0, std::nullopt},
        ParseCase{".", 0, 0, std::nullopt}, ParseCase{",", 0, 0, std::nullopt},
        ParseCase{"abc", 0, 0, std::nullopt}, ParseCase{"x12", 0, 0, std::nullopt},
        ParseCase{"0043", 43, 43, 43}, ParseCase{"32768", 32768, 32768, 32768}));

// Stored numbers are shown in the boxes so that the locale parse reads them back exactly.
class BoxText : public testing::TestWithParam<std::pair<double, const char*>> {};

TEST_P(BoxText, ShowsAndReadsBack) {
    if (fielddata::userLocale().name() != QStringLiteral("pt_BR")) GTEST_SKIP();
    const auto [value, shown] = GetParam();
    const QString text = fielddata::boxText(value);
    EXPECT_EQ(text.toStdString(), shown);
    EXPECT_EQ(fielddata::localeNumber(text, QStringLiteral("B10")), value);
}

INSTANTIATE_TEST_SUITE_P(Values, BoxText,
                         testing::Values(std::pair{0.25, "0,25"}, std::pair{30000.0, "30000"},
                                         std::pair{0.00007854, "0,00007854"},
                                         std::pair{12.12345678, "12,12345678"},
                                         std::pair{-3.5, "-3,5"},
                                         std::pair{1e20, "100000000000000000000"}));

}  // namespace

// The processing variables read as numbers take the comma as Brazilian users type it: a CAP
// minimum of "31,4" is 31,4 (a CAP of 31,2 is below it), a class bound "14,9" is 14,9.
TEST(ProcessingVariablesNumbers, LimitsAndBoundsTakeTheDecimalComma) {
    fielddata::VariablesText v = fielddata::designVariables();
    v.capMin = QStringLiteral("31,4");
    v.capMax = QStringLiteral("400.5");
    v.altMin = QStringLiteral(" 1,5");
    v.altMax = QStringLiteral("45");
    v.bounds[0] = QStringLiteral("9,5");
    v.bounds[1] = QStringLiteral("14,9");
    const fielddata::EntryLimits limits = fielddata::readEntryLimits(v);
    EXPECT_EQ(limits.capMin, 31.4f);
    EXPECT_LT(31.2f, limits.capMin);
    EXPECT_EQ(limits.capMax, 400.5f);
    EXPECT_EQ(limits.altMin, 1.5f);
    EXPECT_EQ(limits.altMax, 45.0f);
    const fielddata::DapClasses classes = fielddata::readDapClasses(v);
    EXPECT_EQ(classes.lower[0], 9.5);
    EXPECT_EQ(classes.upper[0], 14.9);
}

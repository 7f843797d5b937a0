#include "fielddata/number_parse.h"

#include <gtest/gtest.h>

#include <optional>

#include "store/error.h"

namespace {

// One text read by both parses: the leading number, and the number in the user's locale
// (Brazilian Portuguese here; nullopt where the text is not a number there).
struct ParseCase {
    const char* text;
    double leading;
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
        // The class bound typed with a comma: the class rule reads 14, a coefficient 14,9.
        ParseCase{"14,9", 14, 14.9}, ParseCase{"0,25", 0, 0.25},
        ParseCase{"12,12345678", 12, 12.12345678},
        // A point is the leading parse's separator; in pt-BR it would group digits, which a
        // box does not take ("1.000" is stored as one, so it is not computed as a thousand).
        ParseCase{"0.5", 0.5, std::nullopt}, ParseCase{"14.9", 14.9, std::nullopt},
        ParseCase{"1.000", 1, std::nullopt}, ParseCase{"1.000,5", 1, std::nullopt},
        // Leading blanks are skipped; reading stops at the first other character.
        ParseCase{" 12abc", 12, std::nullopt}, ParseCase{"\t 7", 7, 7},
        ParseCase{"1 2", 1, std::nullopt}, ParseCase{"1.2.3", 1.2, std::nullopt},
        ParseCase{"5.", 5, std::nullopt}, ParseCase{".5", 0.5, std::nullopt},
        // No exponent in the leading parse.
        ParseCase{"1e3", 1, 1000},
        // Signs.
        ParseCase{"-3", -3, -3}, ParseCase{"+4", 4, 4}, ParseCase{"-", 0, std::nullopt},
        ParseCase{"--5", 0, std::nullopt},
        // Text that does not begin with a number reads 0 and is no locale number.
        ParseCase{"", 0, std::nullopt}, ParseCase{"   ", 0, std::nullopt},
        ParseCase{".", 0, std::nullopt}, ParseCase{"abc", 0, std::nullopt},
        ParseCase{"x12", 0, std::nullopt}, ParseCase{"0043", 43, 43},
        ParseCase{"32768", 32768, 32768}));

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

/*
 * Checks how sample units are numbered: the number that follows the last one, the padding of a
 * typed number, which numbers may name a unit's file, and the adding of a unit. The first suites
 * are tables of texts passed to functions that need no files. The AddSampleUnit tests work on the
 * header table of a temporary population through a DataSource, as the new number depends on the
 * last header stored there.
 */
#include "fielddata/sample_number.h"

#include <gtest/gtest.h>

#include "store/population_db.h"
#include "support/population_fixture.h"

namespace {

using Strings = std::pair<const char*, const char*>;

class NextSampleNumber : public testing::TestWithParam<Strings> {};

TEST_P(NextSampleNumber, FromLastNumber) {
    const auto [last, next] = GetParam();
    EXPECT_EQ(fielddata::nextSampleNumber(QString::fromUtf8(last)).toStdString(), next);
}

// One is added before rounding: 11.5 becomes 12.5 and rounds to 12, while 12.5 becomes 13.5 and
// rounds to 14. Rounding first would give 13 for both. Four digits are a minimum width, so 9999 is
// followed by 10000, and -1 gives 0, written "0000".
INSTANTIATE_TEST_SUITE_P(
    Cases, NextSampleNumber,
    testing::Values(Strings{"0043", "0044"}, Strings{"9999", "10000"}, Strings{"0009", "0010"},
                    Strings{"0999", "1000"},
                    // Beyond 16 bits.
                    Strings{"32767", "32768"}, Strings{"65535", "65536"},
                    Strings{"99999999999", "100000000000"},
                    // Not beginning with a digit, or nothing at all: 0, so "0001".
                    Strings{"abc", "0001"}, Strings{"", "0001"}, Strings{"  ", "0001"},
                    Strings{"A043", "0001"},
                    // The leading-number parse: blanks skipped, stops at the first other character.
                    Strings{" 12b", "0013"}, Strings{"0043,5", "0044"},
                    // Rounded to a whole number, halves to the even one.
                    Strings{"0043.4", "0044"}, Strings{"0043.6", "0045"}, Strings{"11.5", "0012"},
                    Strings{"12.5", "0014"}, Strings{"-1", "0000"}));

class PadSampleNumber : public testing::TestWithParam<Strings> {};

TEST_P(PadSampleNumber, ToFourCharacters) {
    const auto [typed, kept] = GetParam();
    EXPECT_EQ(fielddata::padSampleNumber(QString::fromUtf8(typed)).toStdString(), kept);
}

// Blanks around the text are removed first, then zeros fill it on the left up to four characters;
// longer texts are not cut. Blank input stays empty and does not become "0000", and letters are
// padded like digits.
INSTANTIATE_TEST_SUITE_P(Cases, PadSampleNumber,
                         testing::Values(Strings{"43", "0043"}, Strings{"7", "0007"},
                                         Strings{"123", "0123"}, Strings{" 43 ", "0043"},
                                         Strings{"0043", "0043"}, Strings{"12345", "12345"},
                                         Strings{"", ""}, Strings{"   ", ""},
                                         Strings{" 0043  ", "0043"}, Strings{"ab", "00ab"}));

// Numbers that may not name a unit's database file.
class RefusedSampleNumber : public testing::TestWithParam<const char*> {};

// The two functions must agree: where one gives a reason, the other throws.
TEST_P(RefusedSampleNumber, IsRefusedWithAReason) {
    const QString number = QString::fromUtf8(GetParam());
    EXPECT_FALSE(fielddata::sampleNumberRefusal(number).isEmpty());
    EXPECT_THROW(fielddata::requireFileSampleNumber(number), store::Error);
}

// Covers blank numbers, the names "." and "..", both path separators, control characters and the
// colon. " .. " shows that surrounding blanks do not hide a refused name. The literal with \x7f is
// split because the escape would otherwise take the digits 43 as part of itself.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedSampleNumber,
                         testing::Values("", "   ", ".", "..", " .. ", "a/b", "/etc/passwd",
                                         "../0043", "a\\b", "..\\0043", "00\t43", "00\n43",
                                         "0043\x01",
                                         "00\x7f"
                                         "43",
                                         "c:0043"));

// The counterpart of the refused numbers: no reason is given and nothing is thrown.
class AcceptedSampleNumber : public testing::TestWithParam<const char*> {};

TEST_P(AcceptedSampleNumber, MayNameAFile) {
    const QString number = QString::fromUtf8(GetParam());
    EXPECT_TRUE(fielddata::sampleNumberRefusal(number).isEmpty())
        << fielddata::sampleNumberRefusal(number).toStdString();
    EXPECT_NO_THROW(fielddata::requireFileSampleNumber(number));
}

// Dots are refused only when the whole number is "." or "..", so "0043.b" and "..." pass, as do
// inner blanks and accented letters.
INSTANTIATE_TEST_SUITE_P(Cases, AcceptedSampleNumber,
                         testing::Values("0043", "43", " 0043 ", "10000", "A-12", "0043.b", "...",
                                         "Unidade 7", "Açaí"));

// A new unit numbered on from the last header of a real header table.
struct NewUnitCase {
    std::vector<const char*> headers;  // Número of the headers, in table order
    const char* expected;
};

void PrintTo(const NewUnitCase& c, std::ostream* os) {
    *os << "headers";
    // The quotes make an empty number visible in the test's output.
    for (const char* h : c.headers) *os << " \"" << h << '"';
}

class AddSampleUnit : public testing::TestWithParam<NewUnitCase> {};

// Adds a unit after the given headers and checks the result twice: through the data source that
// added it and through a second opening of the file.
TEST_P(AddSampleUnit, NumbersOnFromTheLastHeader) {
    const NewUnitCase& c = GetParam();
    testsupport::TempFolder temp;
    const QString population = testsupport::createPopulation(temp.path());
    for (const char* h : c.headers) testsupport::addHeader(population, QString::fromUtf8(h));

    store::DataSource data1("Data1");
    data1.point(store::fileIn(population, QStringLiteral("arboreal.mdb")),
                QStringLiteral("Cab_Amostra"));
    // Done before the listener is added, so that the count below holds only notifications caused
    // by addSampleUnit().
    data1.refresh();
    int notified = 0;
    data1.addListener([&] { ++notified; });

    EXPECT_EQ(fielddata::addSampleUnit(data1).toStdString(), c.expected);
    // The new header is current, is the last one and holds only its number.
    ASSERT_TRUE(data1.hasCurrent());
    // At least one notification is required; their exact number is left open.
    EXPECT_GT(notified, 0);
    EXPECT_EQ(data1.value(QStringLiteral("Número")).toString().toStdString(), c.expected);
    EXPECT_TRUE(data1.value(QStringLiteral("Município")).isNull());
    EXPECT_TRUE(data1.value(QStringLiteral("Zona")).isNull());

    // Stored at once: another opening of the file sees it last.
    store::Database db(store::fileIn(population, QStringLiteral("arboreal.mdb")));
    // The data source is still open here, so this second reader sees only what was written to the
    // file, not an edit still pending in data1.
    store::RecordSet headers(db, QStringLiteral("Cab_Amostra"));
    EXPECT_EQ(headers.recordCount(), int(c.headers.size()) + 1);
    headers.moveLast();
    EXPECT_EQ(headers.value(QStringLiteral("Número")).toString().toStdString(), c.expected);
}

// An empty table starts at "0001". The last header decides even when it holds no number: after
// "0043" and "abc" the numbering begins again at "0001".
INSTANTIATE_TEST_SUITE_P(Cases, AddSampleUnit,
                         testing::Values(NewUnitCase{{}, "0001"}, NewUnitCase{{"0043"}, "0044"},
                                         NewUnitCase{{"0001", "9999"}, "10000"},
                                         // Table order, not the largest number.
                                         NewUnitCase{{"0050", "0012"}, "0013"},
                                         NewUnitCase{{"0043", "abc"}, "0001"},
                                         NewUnitCase{{"0043", ""}, "0001"},
                                         NewUnitCase{{"32767"}, "32768"}));

// Adding a unit moves the data source away from the current header, and an edit not yet stored
// there must not be lost.
TEST(AddSampleUnitEdits, StoresTheEditsOfTheHeaderLeft) {
    testsupport::TempFolder temp;
    const QString population = testsupport::createPopulation(temp.path());
    testsupport::addHeader(population, QStringLiteral("0001"));
    testsupport::addHeader(population, QStringLiteral("0002"));
    store::DataSource data1("Data1");
    data1.point(store::fileIn(population, QStringLiteral("arboreal.mdb")),
                QStringLiteral("Cab_Amostra"));
    data1.refresh();  // on the first header
    // Pending on header 0001, while the new number is taken from the last header, 0002.
    data1.setPending(QStringLiteral("Município"), QStringLiteral("Lages"));

    EXPECT_EQ(fielddata::addSampleUnit(data1), QStringLiteral("0003"));

    // Going back to the first header shows the value it now holds, after the new header had become
    // the current one.
    data1.moveFirst();
    EXPECT_EQ(data1.value(QStringLiteral("Município")).toString(), QStringLiteral("Lages"));
}

}  // namespace

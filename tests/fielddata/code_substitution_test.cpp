#include "fielddata/code_substitution.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include "store/population_db.h"
#include "support/population_fixture.h"

namespace {

using testsupport::Tree;

// The codes of the trees of every test unit, before any substitution: exact matching is about
// case and blanks, a null code, and a code stored as the empty text.
const std::vector<QVariant> startCodes{QString("MMB"),  QString("mmb"), QString("MMB "),
                                       QString(" MMB"), QVariant(),     QString(""),
                                       QString("MMB"),  QString("ABC")};

// Numbers the trees from 1 in the order of the codes and gives them the same values otherwise, so
// that codes read back can be compared position by position.
std::vector<Tree> treesWith(const std::vector<QVariant>& codes) {
    std::vector<Tree> trees;
    int n = 1;
    for (const QVariant& code : codes) trees.push_back({n++, 1, 1, code, 100.0, 10.0, 1, {}});
    return trees;
}

// Opens the file anew, so the codes are those stored on disk. Nulls are kept as null variants and
// not turned into empty text.
std::vector<QVariant> codesOf(const QString& path) {
    store::Database db(path);
    std::vector<QVariant> codes;
    store::scanTable(db, "0", {"Código"},
                     [&](qint64, const std::vector<QVariant>& v) { codes.push_back(v[0]); });
    return codes;
}

// Null stays null; text is compared with its blanks.
std::vector<std::string> shown(const std::vector<QVariant>& codes) {
    std::vector<std::string> out;
    // The quotes keep the empty text '' apart from <null> and make the blank in 'MMB ' visible
    // when a comparison fails.
    for (const QVariant& c : codes)
        out.push_back(c.isNull() ? std::string("<null>") : "'" + c.toString().toStdString() + "'");
    return out;
}

class CodeSubstitutionTest : public testing::Test {
protected:
    testsupport::TempFolder temp;
    // Must stay below temp: members are initialised in order of declaration, and this one needs
    // the folder's path.
    QString population = testsupport::createPopulation(temp.path());

    QString unit(const QString& number) const {
        return store::unitDatabasePath(population, number);
    }
    // Adds both the header and the tree file of each unit. A test that wants a unit without a file
    // calls addHeader() alone.
    void addUnits(const QStringList& numbers, const std::vector<QVariant>& codes) {
        for (const QString& n : numbers) {
            testsupport::addHeader(population, n);
            testsupport::addTrees(population, n, treesWith(codes));
        }
    }
};

// One substitution applied to startCodes; expected has the same length and order, since the two
// are compared by index.
struct Case {
    const char* name;
    QString from, to;
    std::vector<QVariant> expected;
};

// GoogleTest finds this overload by its name and prints the case name instead of the raw bytes of
// the struct.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class CodeSubstitutionCodes : public CodeSubstitutionTest,
                              public testing::WithParamInterface<Case> {};

TEST_P(CodeSubstitutionCodes, ChangesExactlyTheMatchingCodesInEveryUnit) {
    const Case& c = GetParam();
    const QStringList numbers{"0001", "0002", "0003"};
    addUnits(numbers, startCodes);

    const fielddata::CodeSubstitution result =
        fielddata::substituteCode(store::Population(population), c.from, c.to);

    int changed = 0;
    for (size_t i = 0; i < startCodes.size(); ++i)
        if (startCodes[i] != c.expected[i]) ++changed;
    EXPECT_EQ(result.replaced, changed * 3);
    EXPECT_TRUE(result.withoutFile.isEmpty());
    EXPECT_EQ(result.lastPath, unit("0003"));
    for (const QString& n : numbers)
        EXPECT_EQ(shown(codesOf(unit(n))), shown(c.expected)) << n.toStdString();
}

const QVariant null;
// The function at the end names each test after its case, so the names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Codes, CodeSubstitutionCodes,
    testing::Values(
        Case{"ExactCode",
             "MMB",
             "XYZ",
             {QString("XYZ"), QString("mmb"), QString("MMB "), QString(" MMB"), null, QString(""),
              QString("XYZ"), QString("ABC")}},
        Case{"OtherCase",
             "mmb",
             "MMC",
             {QString("MMB"), QString("MMC"), QString("MMB "), QString(" MMB"), null, QString(""),
              QString("MMB"), QString("ABC")}},
        Case{"TrailingBlank",
             "MMB ",
             "XYZ",
             {QString("MMB"), QString("mmb"), QString("XYZ"), QString(" MMB"), null, QString(""),
              QString("MMB"), QString("ABC")}},
        // An empty Text12 finds the codes stored as the empty text, never the null ones.
        Case{"EmptyText",
             "",
             "Z00",
             {QString("MMB"), QString("mmb"), QString("MMB "), QString(" MMB"), null,
              QString("Z00"), QString("MMB"), QString("ABC")}},
        Case{"NoSuchCode", "QQQ", "XYZ", startCodes}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST_F(CodeSubstitutionTest, SecondRunChangesNothing) {
    addUnits({"0001", "0002"}, startCodes);
    fielddata::substituteCode(store::Population(population), "MMB", "XYZ");
    const auto afterFirst = codesOf(unit("0002"));
    const fielddata::CodeSubstitution second =
        fielddata::substituteCode(store::Population(population), "MMB", "XYZ");
    EXPECT_EQ(second.replaced, 0);
    EXPECT_EQ(shown(codesOf(unit("0002"))), shown(afterFirst));
}

TEST_F(CodeSubstitutionTest, EveryHeaderIsToldInTableOrderAndTrimmed) {
    addUnits({"0003", " 0001 ", "0002"}, {QString("MMB")});
    QStringList told;
    const fielddata::CodeSubstitution result = fielddata::substituteCode(
        store::Population(population), "MMB", "XYZ", [&](const QString& n) { told << n; });
    EXPECT_EQ(told, (QStringList{"0003", "0001", "0002"}));
    EXPECT_EQ(result.numbers, told);
    EXPECT_EQ(result.lastPath, unit("0002"));
}

TEST_F(CodeSubstitutionTest, UnitWithoutDatabaseIsSkippedNamedAndNotCreated) {
    addUnits({"0001"}, {QString("MMB")});
    testsupport::addHeader(population, "0002");  // no trees: no file
    addUnits({"0003"}, {QString("MMB")});
    testsupport::addHeader(population, "0004");

    QStringList told;
    const fielddata::CodeSubstitution result = fielddata::substituteCode(
        store::Population(population), "MMB", "XYZ", [&](const QString& n) { told << n; });

    EXPECT_EQ(told, (QStringList{"0001", "0002", "0003", "0004"}));
    EXPECT_EQ(result.withoutFile, (QStringList{"0002", "0004"}));
    EXPECT_FALSE(QFileInfo::exists(unit("0002")));
    EXPECT_FALSE(QFileInfo::exists(unit("0004")));
    EXPECT_EQ(result.replaced, 2);
    EXPECT_EQ(result.lastPath, unit("0003"));  // the last unit that was processed
    const QString message = fielddata::missingUnitsMessage(result);
    EXPECT_TRUE(message.contains("0002, 0004")) << message.toStdString();
}

TEST_F(CodeSubstitutionTest, UnitFileNamedInOtherLetterCaseIsChangedNotSkipped) {
    addUnits({"0001"}, {QString("MMB")});
    const QString upper = testsupport::upperCaseUnitFile(population, "0001");
    const fielddata::CodeSubstitution result =
        fielddata::substituteCode(store::Population(population), "MMB", "XYZ");
    EXPECT_TRUE(result.withoutFile.isEmpty());
    EXPECT_EQ(result.replaced, 1);
    EXPECT_EQ(result.lastPath, upper);
    EXPECT_EQ(shown(codesOf(upper)), shown({QString("XYZ")}));
    EXPECT_FALSE(QFileInfo::exists(unit("0001")));
}

TEST_F(CodeSubstitutionTest, NumberThatCannotNameAFileNeverReachesOutside) {
    // A header numbered "../outside" would name a file beside the population folder.
    const QString outside = QFileInfo(population).absolutePath() + "/outside.mdb";
    QFile::copy(store::fileIn(population, "amostra.mdb"), outside);
    testsupport::addHeader(population, "../outside");
    testsupport::addHeader(population, "");
    testsupport::addTrees(population, "0001", treesWith({QString("MMB")}));
    testsupport::addHeader(population, "0001");

    const fielddata::CodeSubstitution result =
        fielddata::substituteCode(store::Population(population), "MMB", "XYZ");
    EXPECT_EQ(result.withoutFile, (QStringList{"../outside", ""}));
    EXPECT_TRUE(codesOf(outside).empty());
    EXPECT_EQ(result.replaced, 1);
    EXPECT_TRUE(fielddata::missingUnitsMessage(result).contains("(sem número)"));
}

TEST_F(CodeSubstitutionTest, NoLimitOnTheNumberOfUnits) {
    {
        store::Database db(store::fileIn(population, "arboreal.mdb"));
        store::Transaction t(db);
        store::RecordSet headers(db, "Cab_Amostra");
        for (int i = 1; i <= 1100; ++i) {
            headers.addNew();
            headers.setValue("Número", QString::number(i).rightJustified(4, '0'));
            headers.update();
        }
        t.commit();
    }
    testsupport::addTrees(population, "1100", treesWith({QString("MMB")}));
    const fielddata::CodeSubstitution result =
        fielddata::substituteCode(store::Population(population), "MMB", "XYZ");
    EXPECT_EQ(result.numbers.size(), 1100);
    EXPECT_EQ(result.replaced, 1);
    EXPECT_EQ(shown(codesOf(unit("1100"))), shown({QString("XYZ")}));
}

TEST_F(CodeSubstitutionTest, EmptyMessageWhenEveryUnitHasItsFile) {
    addUnits({"0001"}, {QString("MMB")});
    EXPECT_TRUE(fielddata::missingUnitsMessage(
                    fielddata::substituteCode(store::Population(population), "A", "B"))
                    .isEmpty());
}

}  // namespace

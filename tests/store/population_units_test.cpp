// The walk from the headers of Cab_Amostra to the units' tree databases: table order, trimming,
// the problems of a header, and unit files whose names differ in letter case.

#include "store/population_units.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "store/population_db.h"
#include "support/population_fixture.h"

namespace {

struct Expected {
    const char* number;
    const char* trimmed;
    const char* fileName;  // the file's name; "" when the number names no file
    bool exists;
    store::UnitProblem problem;
    int firstHeader;
};

TEST(PopulationUnits, EveryHeaderInTableOrderWithItsFileAndProblem) {
    using P = store::UnitProblem;
    testsupport::TempFolder temp;
    const QString pop = testsupport::createPopulation(temp.path());
    for (const char* n : {" 0001 ", "0002", "", "   ", "../x", "0001", "0009", "A7", "a7"})
        testsupport::addHeader(pop, n);
    testsupport::addTrees(pop, "0001", {});
    testsupport::addTrees(pop, "0002", {});
    testsupport::upperCaseUnitFile(pop, "0002");
    testsupport::addTrees(pop, "a7", {});

    const Expected expected[] = {
        {" 0001 ", "0001", "0001.mdb", true, P::None, -1},
        {"0002", "0002", "0002.MDB", true, P::None, -1},
        {"", "", "", false, P::Empty, -1},
        {"   ", "", "", false, P::Empty, -1},
        {"../x", "../x", "", false, P::Unsafe, -1},
        {"0001", "0001", "0001.mdb", true, P::Duplicate, 0},
        {"0009", "0009", "0009.mdb", false, P::Missing, -1},
        {"A7", "A7", "a7.mdb", true, P::None, -1},
        {"a7", "a7", "a7.mdb", true, P::Duplicate, 7},
    };
    const std::vector<store::PopulationUnit> units = store::populationUnits(store::Population(pop));
    ASSERT_EQ(units.size(), std::size(expected));
    for (size_t i = 0; i < units.size(); ++i) {
        const store::PopulationUnit& u = units[i];
        const Expected& e = expected[i];
        SCOPED_TRACE(e.number);
        EXPECT_EQ(u.header, int(i));
        EXPECT_EQ(u.number, QString::fromUtf8(e.number));
        EXPECT_EQ(u.trimmed, QString::fromUtf8(e.trimmed));
        EXPECT_EQ(QFileInfo(u.file).fileName(), QString::fromUtf8(e.fileName));
        if (!u.file.isEmpty()) {
            EXPECT_EQ(QFileInfo(u.file).absolutePath(), QDir(pop).path());
        }
        EXPECT_EQ(u.exists, e.exists);
        EXPECT_EQ(u.problem, e.problem);
        EXPECT_EQ(u.firstHeader, e.firstHeader);
        EXPECT_EQ(u.problemText.isEmpty(), e.problem == P::None);
    }
    // No file was made by the walk.
    EXPECT_FALSE(QFileInfo::exists(pop + "/0009.mdb"));
    EXPECT_EQ(store::trimmedNumbers(units).mid(0, 3), QStringList({"0001", "0002", ""}));
}

TEST(PopulationUnits, UnitFilePrefersTheExactNameAndNeverASecondFileBesideAnother) {
    testsupport::TempFolder temp;
    const QString pop = testsupport::createPopulation(temp.path());
    testsupport::addTrees(pop, "0001", {});
    const QString upper = testsupport::upperCaseUnitFile(pop, "0001");
    EXPECT_EQ(store::Population(pop).unit("0001"), upper);
    // With both names present the exact one is the unit's file.
    testsupport::addTrees(pop, "0003", {});
    QFile::copy(store::Population(pop).unit("0003"), pop + "/0003.MDB");
    EXPECT_EQ(QFileInfo(store::Population(pop).unit("0003")).fileName(), "0003.mdb");
    // A unit without a file gets the usual name; a number that names no file gets none.
    EXPECT_EQ(QFileInfo(store::Population(pop).unit("0004")).fileName(), "0004.mdb");
    EXPECT_TRUE(store::Population(pop).unit("..").isEmpty());
    EXPECT_TRUE(store::Population(pop).unit("").isEmpty());
}

}  // namespace

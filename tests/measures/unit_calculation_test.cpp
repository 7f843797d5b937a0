#include "measures/unit_calculation.h"

#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include "fielddata/processing_variables.h"
#include "measures/tree_measures.h"
#include "store/population_db.h"
#include "support/population_fixture.h"

namespace {

using testsupport::Tree;

const auto tree = testsupport::codedTree;

struct Measures {
    float volume, basalArea;
    int dapClass;
    // Kept as a QVariant, so the value is carried as read instead of being converted to text here.
    QVariant name;
};

std::vector<Measures> stored(const QString& path) {
    store::Database db(path);
    std::vector<Measures> out;
    store::scanTable(db, "0", {"Volume", "Area_Basal", "C_CAP", "Nome_Vulgar"},
                     [&](qint64, const std::vector<QVariant>& v) {
                         // The indices follow the order of the column list passed to the scan, so
                         // the two must change together.
                         out.push_back({v[0].toFloat(), v[1].toFloat(), v[2].toInt(), v[3]});
                     });
    return out;
}

class UnitCalculation : public ::testing::Test {
protected:
    // The order of these members matters: each one below uses the one above when it is
    // initialised, and the folder is destroyed last.
    testsupport::TempFolder folder;
    QString pop = testsupport::createPopulation(folder.path());
    QString unit = store::unitDatabasePath(pop, "0001");

    measures::MeasureSettings settings() {
        fielddata::VariablesText v = fielddata::designVariables();
        v.b1 = {"0,0001", "2", "1", "0,7"};
        v.b2 = {"0,0002", "2", "1", "0,5"};
        return measures::measureSettings(fielddata::processingVariables(v), measures::startupPi);
    }
};

struct CalcCase {
    const char* name;
    QVariant code, cap, height;
    bool computed;
    bool withVolume = computed;  // without a height: basal area and class, volume 0
};

void PrintTo(const CalcCase& c, std::ostream* os) {
    *os << c.name;
}

class CalculatedTree : public UnitCalculation, public ::testing::WithParamInterface<CalcCase> {};

// "Cálculos" computes a tree only with a code and a circumference, its volume only with a height
// as well; every record is rewritten, so the stale measures of one that is not computed become 0.
TEST_P(CalculatedTree, ComputesOrResets) {
    const CalcCase& c = GetParam();
    testsupport::addTrees(pop, "0001", {tree(c.code, c.cap, c.height)});
    {
        store::Database db(unit);
        db.sqlite().exec(
            "UPDATE \"0\" SET \"Volume\" = 9, \"Area_Basal\" = 9, \"C_CAP\" = 9, "
            "\"Nome_Vulgar\" = 'antigo'");
        measures::calculateUnit(db, settings(), {});
    }
    const auto m = stored(unit);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].volume, c.withVolume ? 0.709248304f : 0.0f);
    EXPECT_EQ(m[0].basalArea, c.computed ? 0.0795774683f : 0.0f);
    EXPECT_EQ(m[0].dapClass, c.computed ? 3 : 0);
    EXPECT_EQ(m[0].name.toString(), "antigo");  // the common name is not touched here
}

const QVariant null;

INSTANTIATE_TEST_SUITE_P(Trees, CalculatedTree,
                         ::testing::Values(CalcCase{"Computed", "A01", 100, 10, true},
                                           CalcCase{"CodeWithBlanksAround", " A1 ", 100, 10, true},
                                           CalcCase{"BlankCode", "   ", 100, 10, false},
                                           CalcCase{"NullCode", null, 100, 10, false},
                                           CalcCase{"EmptyCode", "", 100, 10, false},
                                           CalcCase{"CapZero", "A01", 0, 10, false},
                                           CalcCase{"HeightZero", "A01", 100, 0, true, false},
                                           CalcCase{"CapNull", "A01", null, 10, false},
                                           CalcCase{"HeightNull", "A01", 100, null, true, false},
                                           CalcCase{"HeightNegative", "A01", 100, -3, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UnitCalculation, ProgressCountsComputedTreesOnly) {
    testsupport::addTrees(
        pop, "0001",
        {tree("A01", 100, 10), tree(" ", 100, 10), tree("A01", 100, 10), tree("A01", 0, 10)});
    std::vector<int> bar;
    store::Database db(unit);
    measures::calculateUnit(db, settings(), [&](int p) { bar.push_back(p); });
    // The percentage is computed trees over all records: 1 of 4 gives 25 and 2 of 4 gives 50. The
    // blank code and the zero circumference cause no call, so the bar need not reach 100.
    EXPECT_EQ(bar, (std::vector<int>{25, 50}));
}

TEST_F(UnitCalculation, UnitWithoutTreesHasNothingToCompute) {
    testsupport::addTrees(pop, "0001", {});
    std::vector<int> bar;
    store::Database db(unit);
    measures::calculateUnit(db, settings(), [&](int p) { bar.push_back(p); });
    EXPECT_TRUE(bar.empty());
}

// Through the tree-records source: the box edit not yet stored is part of the calculation,
// the current record stays and the bound boxes are told.
TEST_F(UnitCalculation, ThroughTheDataSource) {
    testsupport::addTrees(pop, "0001", {tree("A01", 50, 10), tree("A01", 60, 10)});
    store::DataSource data2("Data2");
    data2.point(unit, "0");
    data2.refresh();
    data2.moveNext();
    // The second record holds 60, which would give a volume of about 0.255; only the pending 100
    // leads to 0.709248304.
    data2.setPending("CAP", 100.0);
    int told = 0;
    // Added after the edit, so the count covers only notifications from the calculation onwards.
    data2.addListener([&] { ++told; });
    measures::calculateUnit(data2, settings(), {});
    EXPECT_FALSE(data2.hasPending());
    EXPECT_EQ(data2.records().position(), 1);
    EXPECT_EQ(data2.value("Volume").toFloat(), 0.709248304f);
    EXPECT_GE(told, 1);
    // Reads the file through a separate connection, which shows that the result was stored and not
    // just held by the source.
    EXPECT_EQ(stored(unit)[1].volume, 0.709248304f);
}

TEST_F(UnitCalculation, CoefficientThatIsNoNumberNamesTheBox) {
    fielddata::VariablesText v = fielddata::designVariables();
    v.b1[3] = "0.7x";
    try {
        measures::measureSettings(fielddata::processingVariables(v), measures::startupPi);
        FAIL() << "no error";
    } catch (const store::Error& e) {
        EXPECT_TRUE(e.message().contains("FC1")) << e.message().toStdString();
    }
}

}  // namespace

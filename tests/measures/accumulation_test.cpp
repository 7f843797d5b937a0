// Which trees the accumulation takes, what stops it, and how the sums are held.

#include "measures/accumulation.h"

#include <gtest/gtest.h>

using namespace measures;

namespace {

// Not accumulated with gap None is a tree passed over in silence; a gap other than None is a tree
// that ought to count but cannot, which stops the processing.
struct TreeCase {
    const char* name;
    std::vector<QVariant> values;  // Código, US, QL, C_CAP, Volume, Area_Basal, Nome_Vulgar
    bool accumulated;
    TreeGap gap;
};

// GoogleTest finds this function through the namespace of its argument, so it must stand beside
// TreeCase. A failure then shows the case name instead of raw bytes.
void PrintTo(const TreeCase& c, std::ostream* os) {
    *os << c.name;
}

const QVariant null;

// Z00 and a class of 0 take the tree out before its quality is judged, so quality 9 is no gap
// there. Z00 is recognised with blanks around it but not in lower case. Class 12 and quality 4 are
// still taken; 13 and 5 are gaps. A missing quality passes the tree over, while a quality of 0 is
// a gap.
const TreeCase treeCases[] = {
    {"Ordinary", {"MMB", 1, 2, 3, 0.5, 0.02, "Maçaranduba"}, true, TreeGap::None},
    {"NoCode", {null, 1, 2, 3, 0.5, 0.02, "A"}, false, TreeGap::None},
    {"BlankCode", {"   ", 1, 2, 3, 0.5, 0.02, "A"}, false, TreeGap::None},
    {"NoQuality", {"MMB", 1, null, 3, 0.5, 0.02, "A"}, false, TreeGap::None},
    {"NoClassField", {"MMB", 1, 2, null, 0.5, 0.02, "A"}, false, TreeGap::None},
    {"ClassZero", {"MMB", 1, 2, 0, 0.5, 0.02, "A"}, false, TreeGap::None},
    {"ClassNegative", {"MMB", 1, 2, -1, 0.5, 0.02, "A"}, false, TreeGap::None},
    {"Z00", {"Z00", 1, 2, 3, 0.5, 0.02, "A"}, false, TreeGap::None},
    {"Z00WithBlanks", {" Z00 ", 1, 2, 3, 0.5, 0.02, "A"}, false, TreeGap::None},
    {"LowerCaseZ00IsASpecies", {"z00", 1, 2, 3, 0.5, 0.02, "A"}, true, TreeGap::None},
    {"QualityFive", {"MMB", 1, 5, 3, 0.5, 0.02, "A"}, false, TreeGap::Quality},
    {"QualityZero", {"MMB", 1, 0, 3, 0.5, 0.02, "A"}, false, TreeGap::Quality},
    {"ClassThirteen", {"MMB", 1, 2, 13, 0.5, 0.02, "A"}, false, TreeGap::DapClass},
    {"NoSecondaryUnit", {"MMB", null, 2, 3, 0.5, 0.02, "A"}, false, TreeGap::SubUnit},
    {"NoVolume", {"MMB", 1, 2, 3, null, 0.02, "A"}, false, TreeGap::Measures},
    {"NoBasalArea", {"MMB", 1, 2, 3, 0.5, null, "A"}, false, TreeGap::Measures},
    // A tree that is not accumulated anyway is no gap, whatever its quality.
    {"BadQualityWithoutClass", {"MMB", 1, 9, 0, 0.5, 0.02, "A"}, false, TreeGap::None},
    {"BadQualityOnZ00", {"Z00", 1, 9, 3, 0.5, 0.02, "A"}, false, TreeGap::None},
    {"NoName", {"MMB", 1, 2, 3, 0.5, 0.02, null}, true, TreeGap::None},
    {"TenthSecondaryUnit", {"MMB", 10, 4, 12, 0.5, 0.02, "A"}, true, TreeGap::None},
};

class ExamineTree : public testing::TestWithParam<TreeCase> {};

}  // namespace

TEST_P(ExamineTree, TakesOnlyTreesWithClassCodeAndQuality) {
    const TreeCase& c = GetParam();
    const TreeExamination e = examineTree(c.values);
    EXPECT_EQ(e.accumulated, c.accumulated);
    EXPECT_EQ(e.gap, c.gap);
    if (!e.accumulated) return;
    EXPECT_EQ(e.tree.code, c.values[0].toString());
    EXPECT_EQ(e.tree.us, c.values[1].toInt());
    EXPECT_EQ(e.tree.cell, cellIndex(c.values[3].toInt(), c.values[2].toInt()));
    EXPECT_EQ(e.tree.volume, static_cast<float>(c.values[4].toDouble()));
    EXPECT_FALSE(e.tree.name.isNull());  // an empty name is stored empty, not null
}

INSTANTIATE_TEST_SUITE_P(Cases, ExamineTree, testing::ValuesIn(treeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TreeGapMessage, NamesTheUnitTheTreeAndTheValue) {
    // The examination must keep the value at fault although the tree is not taken, since the
    // message quotes the 7. The unit and the tree number come from the caller.
    const TreeExamination e = examineTree({"MMB", 1, 7, 3, 0.5, 0.02, "A"});
    EXPECT_EQ(treeGapMessage(e, "0043", 12),
              "A árvore nº 12 da unidade amostral 0043 tem qualidade (QL) 7, fora de 1 a 4. "
              "Corrija-a e processe de novo; nenhum resultado foi gravado.");
}

TEST(AccumulatorField, NamesClassAndQuality) {
    EXPECT_EQ(accumulatorField(Measure::Volume, cellIndex(1, 1)), "vc1q1");
    EXPECT_EQ(accumulatorField(Measure::BasalArea, cellIndex(3, 2)), "gc3q2");
    EXPECT_EQ(accumulatorField(Measure::Frequency, cellIndex(12, 4)), "fc12q4");
}

TEST(ResultKeys, AreBuiltFromTheirParts) {
    EXPECT_EQ(speciesSubUnitKey("MMB", "0043", 2), "MMB_0043_2");
    EXPECT_EQ(speciesSubUnitKey("AB", "0043", 10), "AB_0043_10");
    EXPECT_EQ(unitKey("Pop_01", "0043"), "Pop_01\\0043");
    EXPECT_EQ(unitSpeciesKey("Pop_01\\0043", "MMB"), "Pop_01\\0043_MMB");
    EXPECT_EQ(populationName(store::Population("/srv/inventario/dados/Pop_07/")), "Pop_07");
    EXPECT_TRUE(goesWithPlaceholders(" "));
    EXPECT_TRUE(goesWithPlaceholders("Pop_01\\0043_AB "));
    EXPECT_FALSE(goesWithPlaceholders("AB _0043_1"));
}

namespace {

// Counts are whole in the plain records and so held as Short; per hectare they are divided by the
// area and need Single, as one tree on 2 ha is 0.5. The types matter because a sum is rounded as
// its field holds it.
AccumulationRules rulesFor(float area) {
    AccumulationRules rules;
    rules.sampledArea = area;
    AccumulatorHoldings plain, perHa;
    for (int m = 0; m < measureCount; ++m) {
        plain.field[m].fill(m == int(Measure::Frequency) ? store::FieldType::Short
                                                         : store::FieldType::Single);
        perHa.field[m].fill(store::FieldType::Single);
    }
    rules.speciesSubUnit = rules.unit = plain;
    rules.unitPerHectare = rules.speciesPerHectare = perHa;
    return rules;
}

// The name is made from the code, so that a test can tell which tree named a record. The class
// comes before the quality, as in cellIndex.
AccumulatedTree tree(const char* code, int us, int dapClass, int quality, float v, float g) {
    return {code, us, cellIndex(dapClass, quality), v, g, QString("nome de ") + code};
}

}  // namespace

// On 2 ha the volumes 0.5 and 0.25 add 0.25 and 0.125 per hectare, 0.375 together. The first index
// of value is the measure: 0 volume, 1 basal area, 2 count.
TEST(AccumulateTree, SumsTreesOfOneSpeciesUnitAndClass) {
    UnitAccumulation unit;
    const AccumulationRules rules = rulesFor(2);  // US area 0,5: the per-hectare values halve
    accumulateTree(unit, tree("MMB", 1, 3, 2, 0.5f, 0.02f), rules);
    accumulateTree(unit, tree("MMB", 1, 3, 2, 0.25f, 0.01f), rules);
    ASSERT_EQ(unit.speciesSubUnits.size(), 1u);
    const ClassQualitySums& s = unit.speciesSubUnits[0].sums;
    const int cell = cellIndex(3, 2);
    EXPECT_EQ(s.value[0][cell], 0.75);
    EXPECT_EQ(s.value[1][cell], double(0.02f + 0.01f));
    EXPECT_EQ(s.value[2][cell], 2.0);
    EXPECT_EQ(unit.unitPerHectare.value[0][cell], 0.375);
    EXPECT_EQ(unit.unitPerHectare.value[2][cell], 1.0);  // two trees on 2 ha
    EXPECT_EQ(unit.speciesPerHectare.size(), 1u);
    for (int c = 0; c < cellCount; ++c) {
        if (c == cell) continue;
        EXPECT_EQ(s.value[0][c], 0.0);
    }
}

// The trees are MMB in US 2, ANG in 1, MMB in 1 and MMB in 2 again. The fourth joins the first
// record, which leaves three. Per hectare the secondary unit drops out, so MMB has one record,
// with 3 trees on 1 ha.
TEST(AccumulateTree, RecordsInTheOrderOfTheirFirstTreeNamedByIt) {
    UnitAccumulation unit;
    const AccumulationRules rules = rulesFor(1);
    accumulateTree(unit, tree("MMB", 2, 1, 1, 1, 0.1f), rules);
    accumulateTree(unit, tree("ANG", 1, 1, 1, 1, 0.1f), rules);
    accumulateTree(unit, tree("MMB", 1, 1, 1, 1, 0.1f), rules);
    accumulateTree(unit, tree("MMB", 2, 1, 1, 1, 0.1f), rules);
    ASSERT_EQ(unit.speciesSubUnits.size(), 3u);
    EXPECT_EQ(unit.speciesSubUnits[0].code, "MMB");
    EXPECT_EQ(unit.speciesSubUnits[0].us, 2);
    EXPECT_EQ(unit.speciesSubUnits[1].code, "ANG");
    ASSERT_EQ(unit.speciesPerHectare.size(), 2u);  // a species over two secondary units
    EXPECT_EQ(unit.speciesPerHectare[0].sums.value[2][0], 3.0);
    EXPECT_EQ(unit.unitName, "nome de MMB");  // the first tree of the unit
}

// Each addition is rounded as a single-precision field holds it: the sum is that of adding
// into the stored field tree by tree, not the double sum rounded once.
TEST(AccumulateTree, SingleFieldsHoldEachPartialSum) {
    UnitAccumulation unit;
    const AccumulationRules rules = rulesFor(0.3f);
    float stored = 0, storedHa = 0;
    double wide = 0;
    for (int i = 0; i < 10; ++i) {
        const float v = 0.1f + float(i) * 1e-3f;
        accumulateTree(unit, tree("MMB", 1, 5, 1, v, 0.01f), rules);
        stored = float(double(stored) + double(v));
        // Per hectare there are two roundings for a tree: the quotient is narrowed to single
        // before it is added, and the sum again afterwards. Dividing the finished sum by the area
        // could end in another last digit.
        storedHa = float(double(storedHa) + double(float(double(v) / double(0.3f))));
        wide += v;
    }
    const int cell = cellIndex(5, 1);
    EXPECT_EQ(unit.speciesSubUnits[0].sums.value[0][cell], double(stored));
    EXPECT_EQ(unit.unitPerHectare.value[0][cell], double(storedHa));
    // Guards the test itself: if the ten volumes gave the same sum both ways, the checks above
    // could not tell them apart.
    EXPECT_NE(double(stored), wide);
}

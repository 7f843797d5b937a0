// The volume chart: the bars accumulated from the trees and the lines and texts they make, in
// twips; not the pixels.

#include "reports/volume_graph.h"

#include <gtest/gtest.h>

#include "reports/volume_graph_source.h"
#include "store/population_db.h"
#include "support/population_fixture.h"

using reports::GraphLine;
using reports::GraphText;
using reports::StakeTree;
using reports::VolumeBar;

namespace {

// An empty QVariant, standing in the cases for a stake, CAP or volume that the record leaves
// blank.
const QVariant none;

// One table of trees in record order with the bars it must give, also in order. A volume in a tree
// is a QVariant, while the expected bar volume is a float, because the sums are compared in single
// precision.
struct BarCase {
    const char* name;
    std::vector<StakeTree> trees;
    std::vector<std::pair<float, QString>> bars;  // volume and label of each bar
};
// googletest finds this overload by argument-dependent lookup, so a failing case shows its name
// instead of a dump of its bytes.
void PrintTo(const BarCase& c, std::ostream* os) {
    *os << c.name;
}

class BarAccumulationTest : public ::testing::TestWithParam<BarCase> {};

TEST_P(BarAccumulationTest, BarsAreRunsOfTheSameStake) {
    const std::vector<VolumeBar> bars = reports::accumulateBars(GetParam().trees);
    // A fatal check, because the loop below indexes the expected bars by the position of the
    // actual ones.
    ASSERT_EQ(bars.size(), GetParam().bars.size());
    for (size_t i = 0; i < bars.size(); ++i) {
        // The comparison is exact, so each expected volume must be representable in a float or be
        // summed in float in the same order as the trees.
        EXPECT_EQ(bars[i].volume, GetParam().bars[i].first) << "bar " << i + 1;
        EXPECT_EQ(bars[i].label, GetParam().bars[i].second) << "bar " << i + 1;
    }
}

// A bar is a run of neighbouring records, not a group by stake: stakes 1, 1, 2, 1 give 1 + 1 = 2,
// then 4, then 8, with two bars labelled 1. A stake of 0 counts as no stake, so 1 + 2 + 4 = 7 stay
// in the bar of stake 3. A thin tree still opens the bar of its stake although it adds no volume:
// stake 2 with CAP 10, 25 and 15 sums 3 + 1 = 4, and the label is lost because the opening tree
// was thin.
INSTANTIATE_TEST_SUITE_P(
    Cases, BarAccumulationTest,
    ::testing::Values(
        BarCase{"EmptyTableHasNoBar", {}, {}},
        BarCase{"OneStakeOneBar", {{1, 20, 1.5}, {1, 30, 2.25}}, {{3.75f, "1"}}},
        BarCase{"StakeComingBackOpensANewBar",
                {{1, 20, 1}, {1, 20, 1}, {2, 20, 4}, {1, 20, 8}},
                {{2, "1"}, {4, "2"}, {8, "1"}}},
        BarCase{"CapBelowFifteenAddsNothingFifteenAdds",
                {{1, 20, 1}, {1, 14.9f, 100}, {1, 15, 0.5}},
                {{1.5f, "1"}}},
        BarCase{"TreeWithoutStakeJoinsTheBarBefore",
                {{3, 20, 1}, {none, 20, 2}, {0, 20, 4}, {0, 10, 100}},
                {{7, "3"}}},
        BarCase{"StakeWhoseFirstTreeIsThinHasABarWithoutLabel",
                {{1, 20, 1}, {2, 10, 5}, {2, 25, 3}, {2, 15, 1}},
                {{1, "1"}, {4, ""}}},
        BarCase{"FirstTreeLabelsBarOneWhateverItsCap", {{7, 10, 5}, {7, 20, 2}}, {{2, "7"}}},
        // The first record without stake opens bar 1 with stake 0; the first stake after it
        // opens the next bar.
        BarCase{"FirstRecordWithoutStake",
                {{none, 20, 1}, {none, 20, 1}, {4, 20, 3}, {none, 20, 1}},
                {{2, ""}, {4, "4"}}},
        BarCase{"EmptyCapAddsNothingEmptyVolumeAddsZero",
                {{1, 20, 1}, {1, none, 9}, {2, 20, none}, {2, 16, 0.5}},
                {{1, "1"}, {0.5f, "2"}}},
        BarCase{"StakeTextIsTrimmed", {{QString(" 12 "), 20, 1}}, {{1, "12"}}},
        // The bars sum in single precision, as the chart always has.
        BarCase{"SumInSinglePrecision",
                {{1, 20, 0.1}, {1, 20, 0.2}, {1, 20, 0.3}},
                {{float(float(0.1f + 0.2f) + 0.3f), "1"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Makes one bar per volume and labels them 1, 2, 3 and so on, so a bar's label is its position in
// the drawing.
std::vector<VolumeBar> barsOf(std::initializer_list<float> volumes) {
    std::vector<VolumeBar> bars;
    int stake = 0;
    for (float v : volumes) bars.push_back({v, QString::number(++stake)});
    return bars;
}

// Picks the lines of one colour out of the mixed list of lines and texts, keeping the drawing
// order that the tests index by. Ticks and some level lines share olive, so colour alone does not
// separate those two.
std::vector<GraphLine> linesOf(const reports::GraphDrawing& d, int colour) {
    std::vector<GraphLine> out;
    for (const auto& item : d.items)
        if (const auto* l = std::get_if<GraphLine>(&item); l && l->colour == colour)
            out.push_back(*l);
    return out;
}
// Keeps drawing order too: the labels under the bars come before the labels of the volume scale.
std::vector<GraphText> textsOf(const reports::GraphDrawing& d) {
    std::vector<GraphText> out;
    for (const auto& item : d.items)
        if (const auto* t = std::get_if<GraphText>(&item)) out.push_back(*t);
    return out;
}

TEST(VolumeGraphDrawing, OneStakeIsOneBar7870Wide) {
    const auto d = reports::drawBars(barsOf({2}));
    // The axis runs from 720 to 8640, which is 7920 twips, all of it for the single bar.
    EXPECT_EQ(d.pitch, 7920);
    const auto bars = linesOf(d, reports::kGreen);
    ASSERT_EQ(bars.size(), 4u);
    // Up the left side, the top, back to the corner and down the diagonal; no right side.
    EXPECT_EQ(bars[0], (GraphLine{720, 4560, 720, 4160, reports::kGreen}));
    EXPECT_EQ(bars[1], (GraphLine{720, 4160, 8590, 4160, reports::kGreen}));
    // The bar is 50 twips narrower than its pitch, which leaves the gap before the next one.
    EXPECT_EQ(bars[1].x2 - bars[1].x1, 7870);
    EXPECT_EQ(bars[2], (GraphLine{8590, 4160, 720, 4160, reports::kGreen}));
    EXPECT_EQ(bars[3], (GraphLine{720, 4160, 8590, 4560, reports::kGreen}));
}

TEST(VolumeGraphDrawing, PitchIsTheWholePartOfTheAxisOverTheBars) {
    for (const auto& [n, pitch] :
         std::vector<std::pair<int, int>>{{3, 2640}, {7, 1131}, {250, 31}, {300, 26}}) {
        // Only the number of bars matters for the pitch, so the bars are left at their default
        // values.
        const auto d = reports::drawBars(std::vector<VolumeBar>(n));
        // The quotient is cut, not rounded: 7920 / 250 = 31.68 gives 31, and 7920 / 7 = 1131.4
        // gives 1131.
        EXPECT_EQ(d.pitch, pitch) << n;
        const auto bars = linesOf(d, reports::kGreen);
        ASSERT_EQ(bars.size(), size_t(4 * n));
        // Each bar starts a whole number of pitches from 720, so the cut remainder gathers at the
        // right end of the axis: with 250 bars, 7920 − 250 × 31 = 170 twips stay free.
        EXPECT_EQ(bars[4 * (n - 1)].x1, 720 + (n - 1) * pitch) << n;  // the last bar's left side
    }
}

TEST(VolumeGraphDrawing, TopsRiseTwoHundredTwipsPerCubicMetreWhileAllFit) {
    const auto d = reports::drawBars(barsOf({20, 1.234f, 0, 3}));
    const auto bars = linesOf(d, reports::kGreen);
    EXPECT_EQ(bars[0].y2, 560);   // 20 m³ reaches the 20 m³ level line
    EXPECT_EQ(bars[4].y2, 4313);  // 4560 − 246.8, to the nearest
    EXPECT_EQ(bars[8].y2, 4560);  // an empty bar is a flat stroke on the axis
    EXPECT_EQ(bars[12].y2, 3960);
}

// A bar above 20 m³ was drawn off the area's top: the scale grows so that the largest bar
// stays under the top level line, and the labels say the new values.
TEST(VolumeGraphDrawing, ScaleGrowsToTheLargestBar) {
    struct Case {
        float largest;
        double perLevel;
    };
    for (const Case c : {Case{25, 2}, Case{40, 2}, Case{41, 5}, Case{180, 10}, Case{950, 50}}) {
        const auto d = reports::drawBars(barsOf({1, c.largest}));
        const auto bars = linesOf(d, reports::kGreen);
        EXPECT_GE(bars[4].y2, 560) << c.largest;  // under the top level line
        EXPECT_EQ(bars[4].y2, int(std::lround(4560 - 200 / c.perLevel * c.largest))) << c.largest;
        const auto texts = textsOf(d);
        EXPECT_EQ(texts.back().text.trimmed(), QStringLiteral("%1 m3").arg(int(20 * c.perLevel)))
            << c.largest;
    }
}

TEST(VolumeGraphDrawing, EveryStakeIsLabelledWhereTheBarsHaveRoom) {
    const auto d = reports::drawBars(barsOf({1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
    const auto ticks = linesOf(d, reports::kOlive);
    std::vector<GraphLine> axisTicks;
    for (const auto& l : ticks)
        if (l.y1 == 4560) axisTicks.push_back(l);
    ASSERT_EQ(axisTicks.size(), 10u);
    const int e = 792;
    EXPECT_EQ(axisTicks[4],
              (GraphLine{720 + 4 * e + 25, 4560, 720 + 4 * e + 25, 4640, reports::kOlive}));
    const auto texts = textsOf(d);
    ASSERT_GE(texts.size(), 10u);
    EXPECT_EQ(texts[4], (GraphText{720 + 4 * e + 25, 4640, "5"}));
    EXPECT_EQ(texts[9], (GraphText{720 + 9 * e + 25, 4640, "10"}));
    // Narrow bars: every fifth, as far apart as the labels need.
    std::vector<VolumeBar> many;
    for (int i = 1; i <= 60; ++i) many.push_back({1, QString::number(i)});
    const auto narrow = reports::drawBars(many);
    int labels = 0;
    for (const auto& item : narrow.items)
        if (const auto* t = std::get_if<GraphText>(&item); t && t->y == 4640) ++labels;
    EXPECT_EQ(labels, 12);
}

TEST(VolumeGraphDrawing, TwentyLevelLinesInTheirColoursWithTheScaleLabels) {
    const auto d = reports::drawBars(barsOf({3}));
    // The level lines come after the bar (its strokes, its tick and its stake's label), each
    // followed, on the even levels, by its label.
    std::vector<reports::GraphItem> levels(d.items.begin() + 6, d.items.end());
    ASSERT_EQ(levels.size(), 30u);
    const int dark[] = {5, 6, 8, 10, 12, 14, 16, 18, 20};
    size_t i = 0;
    for (int k = 1; k <= 20; ++k) {
        const auto* l = std::get_if<GraphLine>(&levels[i++]);
        ASSERT_NE(l, nullptr) << k;
        const bool isDark = std::find(std::begin(dark), std::end(dark), k) != std::end(dark);
        EXPECT_EQ(*l, (GraphLine{k % 2 ? 720 : 670, 4560 - 200 * k, 8640, 4560 - 200 * k,
                                 isDark ? reports::kDarkRed : reports::kOlive}))
            << k;
        if (k % 2 == 0) {
            const auto* t = std::get_if<GraphText>(&levels[i++]);
            ASSERT_NE(t, nullptr) << k;
            EXPECT_EQ(*t, (GraphText{120, 4560 - 200 * k - 200, QString::asprintf("%2d m3", k)}))
                << k;
        }
    }
    EXPECT_EQ(std::get<GraphText>(levels[2]).text, " 2 m3");
    EXPECT_EQ(std::get<GraphText>(levels.back()).text, "20 m3");
}

TEST(VolumeGraphDrawing, NoBarsDrawNothingButTheFixedAxes) {
    // Without bars even the level lines are left out; the axes come from fixedLayout, apart from
    // the drawing of the bars.
    EXPECT_TRUE(reports::drawBars({}).items.empty());
    const auto fixed = reports::fixedLayout();
    ASSERT_EQ(fixed.size(), 3u);
    EXPECT_EQ(std::get<GraphLine>(fixed[0]), (GraphLine{720, 4560, 8640, 4560, reports::kBlack}));
    EXPECT_EQ(std::get<GraphLine>(fixed[1]), (GraphLine{720, 4560, 720, 480, reports::kBlack}));
    EXPECT_EQ(std::get<GraphText>(fixed[2]).text, "Piquetes");
}

TEST(VolumeGraphDrawing, PaletteColours) {
    // The values are laid out as 0xRRGGBB, with red in the highest byte.
    EXPECT_EQ(reports::graphRgb(reports::kGreen), 0x008000u);
    EXPECT_EQ(reports::graphRgb(reports::kDarkRed), 0x800000u);
    EXPECT_EQ(reports::graphRgb(reports::kOlive), 0x808000u);
    EXPECT_EQ(reports::graphRgb(reports::kBlack), 0x000000u);
}

// The trees come from the unit's file, and from the tree source in its record order, which the
// walk leaves past the last record with its pending edit stored.
TEST(VolumeGraphSource, ReadsStakeCapAndVolumeInRecordOrder) {
    testsupport::TempFolder folder;
    const QString pop = testsupport::createPopulation(folder.path());
    testsupport::addTrees(pop, "0001",
                          {{1, 1, 2, "ABC", 20, 10, 1, {}},
                           {2, 1, {}, "ABC", 14.9, 10, 1, {}},
                           {3, 1, 1, "ABC", 30, 10, 1, {}}});
    const QString unit = store::unitDatabasePath(pop, "0001");
    {
        store::Database db(unit);
        store::RecordSet r(db, "0");
        // The fixture rows carry no volume, so the volumes are written here in record order. The
        // block ends the record set and the database before the file is read back.
        for (float v : {1.5f, 7.0f, 2.25f}) {
            r.edit();
            r.setValue("Volume", v);
            r.update();
            r.moveNext();
        }
    }
    const auto fromFile = reports::readStakeTrees(unit);
    ASSERT_EQ(fromFile.size(), 3u);
    // A blank stake must stay an empty value and not turn into a number, since it decides whether
    // the tree opens a bar.
    EXPECT_EQ(fromFile[1].piq, QVariant());
    EXPECT_FLOAT_EQ(fromFile[2].volume.toFloat(), 2.25f);

    store::DataSource data2("Data2");
    data2.point(unit, "0");
    data2.refresh();
    // Standing on the last record puts the pending edit on the third tree, and shows that the
    // reading goes back to the first record by itself.
    data2.moveLast();
    data2.setPending("Volume", 4.0);
    int heard = 0;
    // Added after the refresh and the move, so it counts only the notices raised while the trees
    // are read.
    data2.addListener([&] { ++heard; });
    const auto fromSource = reports::readStakeTrees(data2);
    EXPECT_TRUE(data2.eof());
    EXPECT_GE(heard, 1);
    const auto bars = reports::accumulateBars(fromSource);
    // The second tree has no stake and is too thin to add volume, so the bars are those of stakes
    // 2 and 1. A walk starting at the current record would give one bar.
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0].volume, 1.5f);  // the tree of CAP 14.9 adds nothing
    EXPECT_EQ(bars[1].volume, 4.0f);  // the pending edit was stored before the walk
    EXPECT_EQ(reports::graphTitle(unit), "Amostra: " + unit);
}

}  // namespace

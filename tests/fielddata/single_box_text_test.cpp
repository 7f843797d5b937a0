#include <gtest/gtest.h>

#include "fielddata/number_parse.h"
#include "store/population_db.h"
#include "support/population_fixture.h"

// A circumference typed as 14,9 is held in single precision; the boxes and the grid must show
// it as typed, not as the double nearest to that single.
struct HeldCase {
    double typed;
    const char* shown;
};

class SingleFieldShown : public ::testing::TestWithParam<HeldCase> {};

TEST_P(SingleFieldShown, AsTheSingleItHolds) {
    testsupport::TempFolder temp;
    const QString pop = testsupport::createPopulation(temp.path());
    testsupport::addTrees(pop, "0001", {{1, 1, 1, QString("MMB"), GetParam().typed, 10, 1, {}}});
    store::Database db(store::unitDatabasePath(pop, "0001"));
    store::RecordSet r(db, "0");
    const QVariant cap = r.value("CAP");
    EXPECT_EQ(cap.typeId(), QMetaType::Float);
    EXPECT_EQ(cap.toDouble(),
              double(static_cast<float>(GetParam().typed)));  // the stored value exactly
    EXPECT_EQ(fielddata::singleBoxText(cap.toFloat()), QString::fromUtf8(GetParam().shown));
    // What the box shows reads back to the same single.
    EXPECT_EQ(
        static_cast<float>(fielddata::localeNumber(QString::fromUtf8(GetParam().shown), "CAP")),
        cap.toFloat());
}

INSTANTIATE_TEST_SUITE_P(Values, SingleFieldShown,
                         ::testing::Values(HeldCase{14.9, "14,9"}, HeldCase{57, "57"},
                                           HeldCase{112.5, "112,5"}, HeldCase{0.1, "0,1"},
                                           HeldCase{1000.25, "1000,25"}));

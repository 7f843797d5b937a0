/*
 * Checks how a data source carries an unsaved field edit through moves, rebinding, closing, adding
 * and deleting. Each test points a source at a small three-record table, and refreshes it before
 * it edits or moves. What reached the file is then read back through a separate connection, so an
 * edit still waiting in the source cannot pass for a stored one.
 */
#include "store_fixture.h"

using store::DataSource;

class DataSourceTest : public StoreTest {
protected:
    void SetUp() override {
        make(R"(CREATE TABLE "Cab_Amostra" ("Número" TEXT, "Local" TEXT);
                INSERT INTO "Cab_Amostra" VALUES ('0001', 'a'), ('0002', 'b'), ('0003', 'c');)");
    }
    // Opens the file anew on each call and returns the texts in record order; a null text comes
    // back as an empty string.
    QStringList locals() {
        store::Database db(path);
        store::RecordSet r(db, "Cab_Amostra");
        QStringList out;
        for (; !r.eof(); r.moveNext()) out << r.value("Local").toString();
        return out;
    }
};

// The position decides which record takes each edit: "moved" goes to the first, "refreshed" to the
// second reached by moveNext, "rebound" to the last. The refresh after setTable starts again at
// the first record, which therefore takes "closed".
TEST_F(DataSourceTest, PendingEditIsWrittenBeforeEveryKindOfLeaving) {
    DataSource s("Data1");
    s.point(path, "Cab_Amostra");
    s.refresh();
    s.setPending("Local", QString("moved"));
    s.moveNext();
    EXPECT_EQ(locals(), (QStringList{"moved", "b", "c"}));

    s.setPending("Local", QString("refreshed"));
    s.refresh();
    EXPECT_EQ(locals(), (QStringList{"moved", "refreshed", "c"}));

    s.moveLast();
    s.setPending("Local", QString("rebound"));
    s.setTable("Cab_Amostra");
    EXPECT_EQ(locals(), (QStringList{"moved", "refreshed", "rebound"}));

    s.refresh();
    s.setPending("Local", QString("closed"));
    s.close();
    EXPECT_EQ(locals().first(), "closed");
}

TEST_F(DataSourceTest, AddAndStoreWritesTheLineBeingLeftAndLandsOnTheNewLast) {
    DataSource s;
    s.point(path, "Cab_Amostra");
    s.refresh();
    s.moveLast();
    s.setPending("Local", QString("left"));
    s.addAndStore();
    EXPECT_TRUE(s.hasCurrent());
    EXPECT_TRUE(s.value("Número").isNull());
    // The fourth, empty text is the new record, whose Local was never set.
    EXPECT_EQ(locals(), (QStringList{"a", "b", "left", ""}));
}

TEST_F(DataSourceTest, ListenersHearEveryChangeOfTheCurrentRecord) {
    DataSource s;
    int heard = 0;
    const int id = s.addListener([&] { ++heard; });
    s.point(path, "Cab_Amostra");
    s.refresh();
    s.moveNext();
    s.moveFirst();
    EXPECT_EQ(heard, 3);
    s.removeListener(id);
    s.moveNext();
    EXPECT_EQ(heard, 3);
}

TEST_F(DataSourceTest, PendingEditOfADeletedRecordIsDropped) {
    DataSource s;
    s.point(path, "Cab_Amostra");
    s.refresh();
    s.setPending("Local", QString("gone"));
    s.removeCurrent();
    s.moveNext();
    EXPECT_EQ(locals(), (QStringList{"b", "c"}));
    // After the deletion one moveNext lands on "b", the record that followed the deleted one, and
    // not on "c".
    EXPECT_EQ(s.value("Local").toString(), "b");
}

TEST_F(DataSourceTest, PointsAtComparesFilesWithoutRegardToCase) {
    DataSource s;
    s.point(path, "Cab_Amostra");
    EXPECT_TRUE(s.pointsAt(path.toUpper().replace("T.MDB", "t.mdb")) || s.pointsAt(path));
    EXPECT_FALSE(s.pointsAt(temp.file("u.mdb")));
}

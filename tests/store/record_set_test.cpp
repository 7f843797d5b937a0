/*
 * Exercises the record layer on small SQLite files: RecordSet's moves, seeks, additions and
 * deletions, then Transaction, scanTable and RowWriter. StoreTest supplies a temporary path and
 * the statements that make the file; a test then opens a Database on it and builds its record sets
 * over that connection. Two orders run through the tests: table order, which is insertion order,
 * and the order of a selected index. The conversion of values by a column's declared type is
 * checked through RecordSet and again through RowWriter, since both write to the same kinds of
 * field.
 */
#include <QFile>
#include <cmath>

#include "store_fixture.h"

using store::Database;
using store::RecordSet;

namespace {

// Follows whichever order is selected on the set and leaves it at its end, so a caller needs a
// move before reading a value again.
std::vector<qint64> walk(RecordSet& r, const QString& field) {
    std::vector<qint64> out;
    for (r.moveFirst(); !r.eof(); r.moveNext()) out.push_back(r.value(field).toLongLong());
    return out;
}

}  // namespace

TEST_F(StoreTest, TableOrderIsInsertionOrderAndKeyedWalkFollowsKeyBytes) {
    makeKeyed();
    Database db(path);
    RecordSet r(db, "0");
    EXPECT_EQ(walk(r, "n"), (std::vector<qint64>{1, 2, 3, 4, 5}));
    r.selectIndex("PrimaryKey");
    // " " < "ABC…" < "MMB…" < "Zzz" < "ab": byte order, the placeholder first.
    EXPECT_EQ(walk(r, "n"), (std::vector<qint64>{5, 2, 1, 3, 4}));
}

// The index name is matched without regard to case, but the key is not: lower case or one trailing
// blank is already another key.
TEST_F(StoreTest, SeekFindsAnExactKeyAndReportsNoMatch) {
    makeKeyed();
    Database db(path);
    RecordSet r(db, "0");
    r.selectIndex("primarykey");
    EXPECT_TRUE(r.seek(QString("MMB_0043_2")));
    EXPECT_FALSE(r.noMatch());
    EXPECT_EQ(r.value("n").toInt(), 1);
    r.moveNext();  // the walk goes on in key order from the record found
    EXPECT_EQ(r.value("n").toInt(), 3);
    EXPECT_FALSE(r.seek(QString("mmb_0043_2")));
    EXPECT_TRUE(r.noMatch());
    EXPECT_FALSE(r.seek(QString("MMB_0043_2 ")));
}

// With no current record, reading a field throws instead of giving a null that could pass for a
// stored one.
TEST_F(StoreTest, EmptyTableIsAtEndAndBeginningAtOnce) {
    make(R"(CREATE TABLE "0" ("a" TEXT);)");
    Database db(path);
    RecordSet r(db, "0");
    EXPECT_TRUE(r.eof());
    EXPECT_TRUE(r.bof());
    EXPECT_EQ(r.recordCount(), 0);
    EXPECT_THROW(r.value("a"), store::Error);
}

// The first record is made current so that the check after update() can tell a set that stayed put
// from one that jumped to the addition. "vc1q1" is left unset on purpose and takes the column's
// default.
TEST_F(StoreTest, AddedRecordIsLastInTableOrderAndStoredAtOnce) {
    makeKeyed();
    {
        Database db(path);
        RecordSet r(db, "0");
        r.moveFirst();
        r.addNew();
        r.setValue("sp_amo_fisio", QString("AAA"));
        r.setValue("n", 9);
        r.update();
        EXPECT_EQ(r.value("n").toInt(), 1);  // the current record stays the one before the addition
        r.moveLast();
        EXPECT_EQ(r.value("sp_amo_fisio").toString(), "AAA");
        EXPECT_FLOAT_EQ(r.value("vc1q1").toFloat(), 0.0f);  // numeric result fields start at 0
        // Another opening of the file sees it without any commit of ours.
        Database other(path);
        RecordSet o(other, "0");
        o.moveLast();
        EXPECT_EQ(o.value("n").toInt(), 9);
    }
}

// The index is selected before the addition, so the open set must take in the new key: "B" sorts
// between "ABC_0001_1" and "MMB_0043_2", which puts 7 between 2 and 1.
TEST_F(StoreTest, AddedRecordTakesItsKeyPlaceInKeyedOrder) {
    makeKeyed();
    Database db(path);
    RecordSet r(db, "0");
    r.selectIndex("PrimaryKey");
    r.addNew();
    r.setValue("sp_amo_fisio", QString("B"));
    r.setValue("n", 7);
    r.update();
    EXPECT_EQ(walk(r, "n"), (std::vector<qint64>{5, 2, 7, 1, 3, 4}));
}

// Starting from 1 to 5, removing 2 leaves a gap from which moveNext() reaches 3. Removing the last
// record, 5, makes moveNext() reach the end, and movePrevious() then returns to 4. The records 1,
// 3 and 4 remain.
TEST_F(StoreTest, DeletedRecordNeedsAMoveAndTheNextMoveLandsAfterIt) {
    makeKeyed();
    Database db(path);
    RecordSet r(db, "0");
    r.moveFirst();
    r.moveNext();  // n = 2
    r.remove();
    EXPECT_THROW(r.value("n"), store::Error);
    r.moveNext();
    EXPECT_EQ(r.value("n").toInt(), 3);
    r.moveLast();
    r.remove();
    r.moveNext();
    EXPECT_TRUE(r.eof());
    r.movePrevious();
    EXPECT_EQ(r.value("n").toInt(), 4);
    EXPECT_EQ(r.recordCount(), 3);
}

// Removal inside a walk relies on moveNext() going to the record after the gap; if it went one
// further, every second record would survive. The count is taken from a fresh set.
TEST_F(StoreTest, DeletingEveryRecordWhileWalkingEmptiesTheTable) {
    makeKeyed();
    Database db(path);
    RecordSet r(db, "0");
    r.selectIndex("PrimaryKey");
    for (r.moveFirst(); !r.eof(); r.moveNext()) r.remove();
    RecordSet again(db, "0");
    EXPECT_EQ(again.recordCount(), 0);
}

// SQLite folds only ASCII letters by itself, so "É" against "é" needs a comparison that knows
// accents. The index is stored as "Cad_Espécies.Código" and selected by the part after the table
// name.
TEST_F(StoreTest, NamesAreMatchedWithoutRegardToCaseAccentsIncluded) {
    make(R"(CREATE TABLE "Cad_Espécies" ("Código" TEXT, "Nome_Vulgar" TEXT);
            CREATE INDEX "Cad_Espécies.Código" ON "Cad_Espécies" ("Código");
            INSERT INTO "Cad_Espécies" VALUES ('MMB', 'Mogno');)");
    Database db(path);
    RecordSet r(db, "CAD_ESPÉCIES");
    EXPECT_EQ(r.value("CÓDIGO").toString(), "MMB");
    EXPECT_EQ(r.value("nome_vulgar").toString(), "Mogno");
    r.selectIndex("CÓDIGO");
    EXPECT_TRUE(r.seek(QString("MMB")));
}

// The field error must quote the table as well, and a table that is absent must fail when the set
// is constructed, not at the first read.
TEST_F(StoreTest, UnknownFieldAndTableNameTheTable) {
    makeKeyed();
    Database db(path);
    RecordSet r(db, "0");
    try {
        r.value("Volume");
        FAIL();
    } catch (const store::Error& e) {
        EXPECT_TRUE(e.message().contains("Volume"));
        EXPECT_TRUE(e.message().contains("\"0\""));
    }
    EXPECT_THROW(RecordSet(db, "Cab_Amostra"), store::Error);
}

struct StoredCase {
    const char* type;
    QVariant given;
    QVariant stored;  // invalid: the write is refused
};

// WithParamInterface adds the parameter alone; TestWithParam would bring in a second
// ::testing::Test base beside the one StoreTest already has.
class StorageRules : public StoreTest, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StorageRules, ValuesAreConvertedByTheDeclaredType) {
    const StoredCase& c = GetParam();
    make(std::string("CREATE TABLE \"0\" (\"f\" ") + c.type + ");");
    Database db(path);
    RecordSet r(db, "0");
    r.addNew();
    // The refusal has to come from setValue(), before update() could store anything, and its
    // message must quote the field.
    if (!c.stored.isValid()) {
        try {
            r.setValue("f", c.given);
            FAIL() << "accepted";
        } catch (const store::Error& e) {
            EXPECT_TRUE(e.message().contains("\"f\"")) << e.message().toStdString();
        }
        return;
    }
    r.setValue("f", c.given);
    r.update();
    r.moveFirst();
    const QVariant v = r.value("f");
    // Compared as doubles without tolerance: a SINGLE given 0.1 must return double(0.1f), which
    // differs from 0.1 from about the ninth decimal on.
    if (c.stored.typeId() == QMetaType::Double)
        EXPECT_EQ(v.toDouble(), c.stored.toDouble());  // bit for bit
    else
        EXPECT_EQ(v, c.stored);
}

// The integer limits are tried on both sides: 32767 is held and 32768 refused, and 2147483648 is
// one past the top of LONG. 1e39 is beyond single precision, which ends near 3.4e38. "0043" keeps
// its zeros because a TEXT field never passes it through a number.
INSTANTIATE_TEST_SUITE_P(
    Types, StorageRules,
    ::testing::Values(StoredCase{"SINGLE", 0.1, double(0.1f)},
                      StoredCase{"SINGLE", 0.0795774683, double(0.0795774683f)},
                      StoredCase{"DOUBLE", 0.1, 0.1}, StoredCase{"SHORT", 32767, qlonglong(32767)},
                      StoredCase{"SHORT", -32768, qlonglong(-32768)},
                      StoredCase{"SHORT", 32768, QVariant()},
                      StoredCase{"SHORT", QString("abc"), QVariant()},
                      StoredCase{"SHORT", 2.5, qlonglong(2)},  // halves to even
                      StoredCase{"LONG", 2147483648.0, QVariant()},
                      StoredCase{"SINGLE", 1e39, QVariant()},
                      StoredCase{"BOOLEAN", true, qlonglong(1)},
                      StoredCase{"TEXT", QString("0043"), QString("0043")},
                      StoredCase{"TEXT", 43, QString("43")}));

// Blanks count as empty here and are stored as null, neither 0 nor an error, whereas "abc" in a
// SHORT is refused.
TEST_F(StoreTest, EmptyTextInANumericFieldIsNull) {
    make(R"(CREATE TABLE "0" ("CAP" SINGLE);)");
    Database db(path);
    RecordSet r(db, "0");
    r.addNew();
    r.setValue("CAP", QString("  "));
    r.update();
    r.moveFirst();
    EXPECT_TRUE(r.value("CAP").isNull());
}

// The first block ends without commit(), so the destructor brings back all five records. In the
// second, a new set already stands on its first record, so remove() needs no move, and the commit
// leaves four.
TEST_F(StoreTest, TransactionRollsBackUnlessCommitted) {
    makeKeyed();
    Database db(path);
    {
        store::Transaction t(db);
        RecordSet r(db, "0");
        for (r.moveFirst(); !r.eof(); r.moveNext()) r.remove();
    }
    EXPECT_EQ(RecordSet(db, "0").recordCount(), 5);
    {
        store::Transaction t(db);
        RecordSet r(db, "0");
        r.remove();
        t.commit();
    }
    EXPECT_EQ(RecordSet(db, "0").recordCount(), 4);
}

// The inner constructor throws, so no inner destructor runs and the outer transaction stays open.
// Its own end then restores the removed record.
TEST_F(StoreTest, TransactionInsideAnotherIsRefusedAndTheOuterStillRollsBack) {
    makeKeyed();
    Database db(path);
    {
        store::Transaction outer(db);
        RecordSet(db, "0").remove();
        EXPECT_THROW(store::Transaction inner(db), store::Error);
        EXPECT_TRUE(db.inTransaction());
    }
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(RecordSet(db, "0").recordCount(), 5);
}

// The inner scan runs to its end inside the outer callback. If both shared one cursor, the outer
// scan would stop early or lose its place; instead each of the five outer rows counts five inner
// ones.
TEST_F(StoreTest, ScanInsideAScanOfTheSameTableLeavesTheOuterWhereItWas) {
    makeKeyed();
    Database db(path);
    QStringList pairs;
    store::scanTable(db, "0", {"n"}, [&](qint64, const std::vector<QVariant>& outer) {
        int inner = 0;
        store::scanTable(db, "0", {"n"}, [&](qint64, const std::vector<QVariant>&) { ++inner; });
        pairs << QString("%1:%2").arg(outer[0].toInt()).arg(inner);
    });
    EXPECT_EQ(pairs, QStringList({"1:5", "2:5", "3:5", "4:5", "5:5"}));
}

// The skip comes first and returns from the test, so without the shared fixtures the text file and
// the absent file are not tried either. The absent file must be an error: opening does not create
// a database.
TEST_F(StoreTest, FileThatIsNotADatabaseIsNamedInTheMessage) {
    SKIP_WITHOUT_FIXTURES();
    const QString jet = testsupport::fixturesFolder() + "/legacy/jet4-datetest.mdb";
    try {
        Database db(jet);
        FAIL();
    } catch (const store::Error& e) {
        EXPECT_TRUE(e.message().contains("jet4-datetest.mdb"));
        EXPECT_TRUE(e.message().contains("Jet"));
    }
    QFile text(temp.file("x.mdb"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("isto não é um banco de dados");
    text.close();
    EXPECT_THROW(Database(temp.file("x.mdb")), store::Error);
    EXPECT_THROW(Database(temp.file("nenhum.mdb")), store::Error);
}

// In "delete" mode SQLite keeps a rollback journal that it removes after each transaction, with no
// -wal or -shm file beside the database, so a closed file can be copied alone.
TEST_F(StoreTest, FilesStaySelfContained) {
    makeKeyed();
    Database db(path);
    SQLite::Statement mode(db.sqlite(), "PRAGMA journal_mode");
    ASSERT_TRUE(mode.executeStep());
    EXPECT_EQ(std::string(mode.getColumn(0).getText()), "delete");
    SQLite::Statement sync(db.sqlite(), "PRAGMA synchronous");
    ASSERT_TRUE(sync.executeStep());
    EXPECT_EQ(sync.getColumn(0).getInt(), 2);  // FULL
}

// Values arrive in the order the fields were asked for, so v[1] is "Código", null in the second
// row. The writer addresses rows by the rowid from the scan and applies the same limits as
// RecordSet: 0.1 is rounded to single precision, and 40000 is refused by a SHORT.
TEST_F(StoreTest, ScanAndRowWriterFollowTheStorageRules) {
    make(R"(CREATE TABLE "0" ("CAP" SINGLE, "C_CAP" SHORT, "Código" TEXT);
            INSERT INTO "0" VALUES (100, 0, 'MMB'), (NULL, 0, NULL);)");
    Database db(path);
    std::vector<qint64> rows;
    store::scanTable(db, "0", {"cap", "código"}, [&](qint64 rowid, const std::vector<QVariant>& v) {
        rows.push_back(rowid);
        if (rows.size() == 2) {
            EXPECT_TRUE(v[1].isNull());
        }
    });
    ASSERT_EQ(rows.size(), 2u);
    store::RowWriter w(db, "0", {"CAP", "C_CAP"});
    w.write(rows[0], {0.1, 3});
    EXPECT_THROW(w.write(rows[1], {0.1, 40000}), store::Error);
    RecordSet r(db, "0");
    EXPECT_EQ(r.value("CAP").toDouble(), double(0.1f));
    EXPECT_EQ(r.value("C_CAP").toInt(), 3);
    EXPECT_THROW(store::scanTable(db, "0", {"Volume"}, [](qint64, const std::vector<QVariant>&) {}),
                 store::Error);
}

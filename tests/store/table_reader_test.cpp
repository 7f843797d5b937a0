// The lean reader of the sample units with an optional field: files made before the field
// existed and files that have it, read in turn by the same reader, each getting its own values;
// the record count of a file without reading it.

#include "store/table_reader.h"

#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include "store/error.h"
#include "support/population_fixture.h"

namespace {

struct Read {
    long long rowid;
    std::string cap, estimate;  // "null" for a null value
};

std::string shown(const store::FieldValue& v) {
    return v.kind == store::FieldValue::Kind::Null ? "null"
                                                   : store::variantOf(v).toString().toStdString();
}

class TableReaderTest : public ::testing::Test {
protected:
    testsupport::TempFolder temp;

    QString unit(const char* name, const std::string& sql) {
        const QString path = temp.file(QString::fromLatin1(name));
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec(sql);
        return path;
    }

    static std::vector<Read> read(store::TableReader& reader, const QString& path) {
        std::vector<Read> rows;
        reader.read(path, [&](long long rowid, const store::FieldValue* v) {
            rows.push_back({rowid, shown(v[0]), shown(v[1])});
        });
        return rows;
    }
};

TEST_F(TableReaderTest, OptionalFieldIsReadWhereTheFileHasItAndNullWhereNot) {
    const QString older = unit("0100.mdb", R"(CREATE TABLE "0" ("CAP" SINGLE, "H_Com" SINGLE);
        INSERT INTO "0" VALUES (31.4, NULL), (62.8, 12);)");
    const QString recalculated =
        unit("0101.mdb", R"(CREATE TABLE "0" ("CAP" SINGLE, "H_Com" SINGLE, "H_Est" SINGLE);
        INSERT INTO "0" VALUES (40, NULL, 9.5), (50, 11, NULL);)");
    // The estimate's field spelt in another letter case is the same field.
    const QString otherCase =
        unit("0102.mdb", R"(CREATE TABLE "0" ("cap" SINGLE, "H_Com" SINGLE, "h_est" SINGLE);
        INSERT INTO "0" VALUES (70, NULL, 14);)");
    store::TableReader reader(QStringLiteral("0"), {QStringLiteral("CAP")},
                              {QStringLiteral("H_Est")});
    // In turn and again: the statement kept for one kind of file must not serve the other.
    for (int pass = 0; pass < 2; ++pass) {
        const std::vector<Read> a = read(reader, older);
        ASSERT_EQ(a.size(), 2u);
        EXPECT_EQ(a[0].estimate, "null");
        EXPECT_EQ(a[1].estimate, "null");
        EXPECT_EQ(a[1].rowid, 2);
        const std::vector<Read> b = read(reader, recalculated);
        ASSERT_EQ(b.size(), 2u);
        EXPECT_EQ(b[0].cap, "40");
        EXPECT_EQ(b[0].estimate, "9.5");
        EXPECT_EQ(b[1].estimate, "null");
        const std::vector<Read> c = read(reader, otherCase);
        ASSERT_EQ(c.size(), 1u);
        EXPECT_EQ(c[0].cap, "70");
        EXPECT_EQ(c[0].estimate, "14");
    }
}

TEST_F(TableReaderTest, MissingRequiredFieldIsStillRefusedWithTheFile) {
    const QString noCap = unit("0200.mdb", R"(CREATE TABLE "0" ("H_Est" SINGLE);
        INSERT INTO "0" VALUES (3);)");
    store::TableReader reader(QStringLiteral("0"), {QStringLiteral("CAP")},
                              {QStringLiteral("H_Est")});
    try {
        read(reader, noCap);
        FAIL() << "a file without CAP was read";
    } catch (const store::Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("CAP"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(noCap)) << e.message().toStdString();
    }
}

TEST_F(TableReaderTest, CountsTheRecordsOfEveryFileAndNamesAMissingTable) {
    const QString a = unit("0001.mdb", R"(CREATE TABLE "0" ("CAP" SINGLE);
        INSERT INTO "0" VALUES (1), (2), (3);)");
    const QString b = unit("0002.mdb", R"(CREATE TABLE "0" ("CAP" SINGLE);)");
    const QString other = unit("0003.mdb", R"(CREATE TABLE "1" ("CAP" SINGLE);)");
    store::TableReader reader(QStringLiteral("0"), {});
    EXPECT_EQ(reader.count(a), 3);
    EXPECT_EQ(reader.count(b), 0);
    EXPECT_THROW(reader.count(other), store::Error);
    EXPECT_EQ(reader.count(a), 3);
}

}  // namespace

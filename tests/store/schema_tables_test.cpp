// A result file made before a table of its schema existed receives the table (with its index)
// and keeps its own tables and records; a file that lacks nothing is not written.

#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include <QFile>

#include "store/schema_file.h"
#include "support/population_fixture.h"

namespace {

const char* const schema = R"(
CREATE TABLE "Carbono" ("Código" TEXT NOT NULL, "AGB_ha" DOUBLE NOT NULL DEFAULT 0);
CREATE TABLE "Estratos" ("Fisionomia" TEXT NOT NULL, "n" LONG NOT NULL DEFAULT 0);
CREATE INDEX "Estratos_Fisionomia" ON "Estratos" ("Fisionomia");
)";

std::string tables(const QString& path) {
    SQLite::Database db(path.toStdString());
    SQLite::Statement st(db,
                         "SELECT group_concat(name, ',') FROM "
                         "(SELECT name FROM sqlite_master ORDER BY name)");
    st.executeStep();
    return st.getColumn(0).getString();
}

TEST(SchemaTables, AnOlderFileReceivesTheMissingTableAndKeepsItsRecords) {
    testsupport::TempFolder temp;
    const QString path = temp.file(QStringLiteral("carbono.mdb"));
    {
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec(R"(CREATE TABLE "carbono" ("Código" TEXT NOT NULL, "AGB_ha" DOUBLE);
                   INSERT INTO "carbono" VALUES ('*', 307.19);)");
    }
    store::provideSchemaTables(path, schema);
    EXPECT_EQ(tables(path), "Estratos,Estratos_Fisionomia,carbono");
    {
        SQLite::Database db(path.toStdString());
        EXPECT_EQ(db.execAndGet(R"(SELECT "AGB_ha" FROM "carbono")").getDouble(), 307.19);
        EXPECT_EQ(db.execAndGet(R"(SELECT count(*) FROM "Estratos")").getInt(), 0);
    }
    // Nothing missing now: the file is left as it is.
    const QByteArray before = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    store::provideSchemaTables(path, schema);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

}  // namespace

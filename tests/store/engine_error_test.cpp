// Engine failures told by their cause and naming the file: a file another connection holds
// locked, a full database, a damaged file, and the message every boundary shows.

#include "store/engine_error.h"

#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>

#include "store/database.h"
#include "store/record_set.h"
#include "store_fixture.h"

namespace {

struct CodeCase {
    // An SQLite result code, primary or extended.
    int code;
    store::Failure failure;
    const char* says;  // a part of the message
};

class EngineCode : public ::testing::TestWithParam<CodeCase> {};

// Each code is checked twice: for the cause it is sorted into, and for the message built from that
// cause, the path and the engine's own text.
TEST_P(EngineCode, IsToldByItsCauseNamingTheFile) {
    const CodeCase& c = GetParam();
    EXPECT_EQ(store::failureOf(c.code), c.failure);
    const QString message = store::engineError("/pop/0001.mdb", c.code, "engine text").message();
    EXPECT_TRUE(message.contains(QString::fromUtf8(c.says))) << message.toStdString();
    EXPECT_TRUE(message.contains("/pop/0001.mdb")) << message.toStdString();
    // The engine's English only where the cause is not foreseen.
    EXPECT_EQ(message.contains("engine text"), c.failure == store::Failure::Other);
}

// Extended codes keep their primary code in the low byte: SQLITE_BUSY_SNAPSHOT is 517, that is 5 +
// 2 * 256, and 5 is SQLITE_BUSY. It must therefore give the same cause as the plain code, as
// SQLITE_READONLY_DIRECTORY must give that of SQLITE_READONLY. The constraint code stands for the
// causes not foreseen, the one case here whose message carries the engine text.
INSTANTIATE_TEST_SUITE_P(
    Codes, EngineCode,
    ::testing::Values(
        CodeCase{SQLITE_BUSY, store::Failure::InUse, "em uso por outro programa"},
        CodeCase{SQLITE_LOCKED, store::Failure::InUse, "em uso por outro programa"},
        CodeCase{SQLITE_BUSY_SNAPSHOT, store::Failure::InUse, "em uso"},
        CodeCase{SQLITE_READONLY, store::Failure::ReadOnly, "não pode ser gravado"},
        CodeCase{SQLITE_READONLY_DIRECTORY, store::Failure::ReadOnly, "não pode ser gravado"},
        CodeCase{SQLITE_FULL, store::Failure::DiskFull, "Disco cheio"},
        CodeCase{SQLITE_CORRUPT, store::Failure::Damaged, "danificado"},
        CodeCase{SQLITE_NOTADB, store::Failure::NotADatabase, "não é um banco de dados válido"},
        CodeCase{SQLITE_CANTOPEN, store::Failure::CannotOpen, "não pode ser aberto"},
        CodeCase{SQLITE_CONSTRAINT_UNIQUE, store::Failure::Other, "Falha"}));

TEST_F(StoreTest, FileLockedByAnotherConnectionIsInUseForTheTransactionAndTheWrite) {
    make(R"(CREATE TABLE "0" ("n" LONG); INSERT INTO "0" VALUES (1);)");
    SQLite::Database other(path.toStdString(), SQLite::OPEN_READWRITE);
    // BEGIN IMMEDIATE takes the write lock at once, without any record being changed. Readers are
    // still let in, but a second writer is refused, which is the state the rest of the test needs.
    other.exec("BEGIN IMMEDIATE");  // another program writing the file

    store::Database db(path);  // reading still works
    store::RecordSet r(db, "0");
    EXPECT_EQ(r.value("n").toInt(), 1);
    try {
        store::Transaction t(db);
        // FAIL records the failure and returns from the test; it throws nothing, so the catch
        // below cannot swallow it.
        FAIL() << "the transaction began on a locked file";
    } catch (const store::Error& e) {
        EXPECT_TRUE(e.message().contains("em uso por outro programa")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
    }
    // Ending the other transaction releases its lock, and the same connection that was refused can
    // now begin and commit one.
    other.exec("ROLLBACK");
    store::Transaction t(db);  // free again
    t.commit();
}

TEST_F(StoreTest, FullDatabaseSaysDiskFullAndNamesTheFile) {
    make(R"(CREATE TABLE "0" ("t" MEMO);)");
    store::Database db(path);
    // The engine's limit on the file's pages stands in for a disk that fills up.
    db.sqlite().exec("PRAGMA max_page_count=" +
                     std::to_string(db.sqlite().execAndGet("PRAGMA page_count").getInt()));
    store::RecordSet r(db, "0");
    r.addNew();
    // The limit set above equals the pages already in use, so the file cannot grow. The text takes
    // 100000 bytes, more than the largest SQLite page of 65536, so it cannot fit without new
    // pages.
    r.setValue("t", QString(100000, u'x'));
    try {
        // The error is expected here, when the record is stored, and not when its value is set.
        r.update();
        FAIL() << "the record was stored";
    } catch (const store::Error& e) {
        EXPECT_TRUE(e.message().startsWith("Disco cheio")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
    }
}

TEST_F(StoreTest, DamagedFileIsNamedAsDamagedOrNoDatabase) {
    make(R"(CREATE TABLE "0" ("n" LONG);)");
    {
        // The inner block closes the file, and so flushes the bytes, before the database is opened
        // on it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // The first 16 bytes hold SQLite's signature and stay intact. Bytes 16 to 215 are
        // overwritten, beginning with the page size, which then reads 0x7f7f and is no power of
        // two.
        f.seek(16);
        f.write(QByteArray(200, '\x7f'));  // the header after its first words
    }
    try {
        store::Database db(path);
        FAIL() << "a damaged file opened";
    } catch (const store::Error& e) {
        // Either wording is accepted, since the engine may report such a header as corruption or
        // as no database at all.
        EXPECT_TRUE(e.message().contains("danificado") ||
                    e.message().contains("não é um banco de dados válido"))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(path));
    }
}

TEST(FailureMessage, EveryBoundaryShowsTheSameText) {
    EXPECT_EQ(store::failureMessage(store::Error("Mensagem própria.")), "Mensagem própria.");
    // This exception carries a code but no file name, so the message can only be told from the
    // code, and the English text must not show through.
    const SQLite::Exception busy("database is locked", SQLITE_BUSY);
    EXPECT_TRUE(store::failureMessage(busy).contains("em uso por outro programa"));
    EXPECT_FALSE(store::failureMessage(busy).contains("database is locked"));
    EXPECT_TRUE(store::failureMessage(std::bad_alloc()).contains("Memória insuficiente"));
    EXPECT_EQ(store::failureMessage(std::runtime_error("x")), "Erro: x");
}

}  // namespace

#pragma once

#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include "store/population_db.h"
#include "support/population_fixture.h"

// A database made from a few statements in a temporary folder.
class StoreTest : public ::testing::Test {
protected:
    testsupport::TempFolder temp;
    QString path = temp.file("t.mdb");

    void make(const std::string& sql) {
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec(sql);
    }
    // A keyed table like the result tables, with rows inserted out of key order.
    void makeKeyed() {
        make(R"(CREATE TABLE "0" ("sp_amo_fisio" TEXT NOT NULL, "vc1q1" SINGLE NOT NULL DEFAULT 0,
                 "Nome_Vulgar" TEXT, "n" SHORT);
               CREATE UNIQUE INDEX "0.PrimaryKey" ON "0" ("sp_amo_fisio");
               INSERT INTO "0" ("sp_amo_fisio", "n") VALUES ('MMB_0043_2', 1), ('ABC_0001_1', 2),
                 ('Zzz', 3), ('ab', 4), (' ', 5);)");
    }
};

// The result writer of a processing run on a real calc.mdb: each record holds exactly what was
// set for it (a field not set is reset: 0 for a number, null for a text), the storage rule of
// each field, and the numbers it refuses naming the field and the record.

#include "store/result_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cmath>
#include <limits>

#include "store/error.h"
#include "store/population_db.h"
#include "support/population_fixture.h"

namespace {

using store::ResultFile;

const QStringList fields{"sp_amo_fisio", "vc1q1", "fc1q1", "Nome_Vulgar", "tv"};

std::vector<std::vector<QVariant>> calcRecords(const QString& pop) {
    store::Database db(store::fileIn(pop, "calc.mdb"));
    std::vector<std::vector<QVariant>> rows;
    store::scanTable(db, "0", fields,
                     [&](qint64, const std::vector<QVariant>& v) { rows.push_back(v); });
    return rows;
}

class ResultWriter : public ::testing::Test {
protected:
    testsupport::TempFolder temp;
    QString pop = testsupport::createPopulation(temp.path());
};

TEST_F(ResultWriter, EachRecordHoldsWhatWasSetForItAndNothingOfTheOneBefore) {
    {
        store::ResultFiles files{store::Population(pop)};
        store::ResultTableWriter w(files, ResultFile::Calc, "0", fields);
        w.setText(0, "MMB_0001_1");
        w.setNumber(1, 0.1);
        w.setNumber(2, 2.5);  // whole, halves to even
        w.setText(3, "Maçaranduba");
        w.setNumber(4, 7);
        w.add();
        w.setText(0, "MMB_0001_2");  // nothing else set: reset
        w.add();
        w.setText(0, "ANG_0001_1");
        w.setNumber(3, 5);  // a number into a text field is its text
        w.setNumber(4, 7);
        w.add();
        files.commit();
    }
    const auto rows = calcRecords(pop);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][1].toDouble(), double(0.1f));
    EXPECT_EQ(rows[0][2].toLongLong(), 2);
    EXPECT_EQ(rows[0][3].toString(), "Maçaranduba");
    EXPECT_EQ(rows[0][4].toDouble(), 7);
    EXPECT_EQ(rows[1][0].toString(), "MMB_0001_2");
    EXPECT_EQ(rows[1][1].toDouble(), 0);
    EXPECT_EQ(rows[1][2].toLongLong(), 0);
    EXPECT_TRUE(rows[1][3].isNull());
    EXPECT_EQ(rows[1][4].toDouble(), 0);
    EXPECT_EQ(rows[2][3].toString(), "5");
    EXPECT_EQ(rows[2][4].toDouble(), 7);
}

// The accumulators handed over as the few that are not 0: those of the record before are not
// carried over into the fields a record leaves out.
TEST_F(ResultWriter, NumbersPlacedAmongZerosLeaveTheOthersZero) {
    const std::vector<store::PlacedNumber> first{{0, 0.1}, {1, 3}}, second{{1, 4}}, none;
    {
        store::ResultFiles files{store::Population(pop)};
        store::ResultTableWriter w(files, ResultFile::Calc, "0", fields);
        // The keys as views into one text, as a packed unit hands them over.
        const QString keys = QStringLiteral("MMB_0001_1MMB_0001_2MMB_0001_3");
        int k = 0;
        for (const auto* numbers : {&first, &second, &none}) {
            w.setText(0, QStringView(keys).mid(10 * k++, 10));
            w.setNumbersAt(1, 2, *numbers);
            w.add();
        }
        files.commit();
    }
    const auto rows = calcRecords(pop);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][0].toString(), "MMB_0001_1");
    EXPECT_EQ(rows[2][0].toString(), "MMB_0001_3");
    EXPECT_EQ(rows[0][1].toDouble(), double(0.1f));
    EXPECT_EQ(rows[0][2].toLongLong(), 3);
    EXPECT_EQ(rows[1][1].toDouble(), 0);
    EXPECT_EQ(rows[1][2].toLongLong(), 4);
    EXPECT_EQ(rows[2][1].toDouble(), 0);
    EXPECT_EQ(rows[2][2].toLongLong(), 0);
}

struct Refusal {
    const char* name;
    int field;
    double value;
    const char* says;
};

class WriterRefusal : public ResultWriter, public ::testing::WithParamInterface<Refusal> {};

TEST_P(WriterRefusal, NamesTheFieldAndTheRecordAndWritesNothing) {
    const Refusal& r = GetParam();
    {
        store::ResultFiles files{store::Population(pop)};
        store::ResultTableWriter w(files, ResultFile::Calc, "0", fields);
        w.setText(0, "MMB_0043_2");
        try {
            w.setNumber(r.field, r.value);
            FAIL() << "accepted";
        } catch (const store::Error& e) {
            const QString m = e.message();
            EXPECT_TRUE(m.contains(fields[r.field])) << m.toStdString();
            EXPECT_TRUE(m.contains("MMB_0043_2")) << m.toStdString();
            EXPECT_TRUE(m.contains(QString::fromUtf8(r.says))) << m.toStdString();
        }
    }  // not committed: the old files stay
    EXPECT_TRUE(calcRecords(pop).empty());
}

// Parts a killed run left behind are removed by the next run, whatever their number; a
// finished run leaves no part at all.
TEST_F(ResultWriter, PartsOfAKilledRunAreRemoved) {
    for (const char* stale : {"calc.mdb.parte1", "calc.mdb.parte17", "calc_fis.mdb.parte9"}) {
        QFile f(QDir(pop).filePath(stale));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("left by a killed run");
    }
    {
        store::ResultFiles files{store::Population(pop), 2};
        files.createParts(1);
        files.createParts(2);
        files.closeParts(1);
        files.closeParts(2);
        files.commit();
    }
    EXPECT_TRUE(QDir(pop).entryList({"*.parte*"}, QDir::Files).isEmpty())
        << QDir(pop).entryList({"*.parte*"}, QDir::Files).join(' ').toStdString();
}

// The records written on the file itself come before every part, however many there are and
// whenever the parts close: a part closed early waits for them. They fill more than the file's
// page cache (the engine then holds the file for them until they are committed), and a part made
// meanwhile neither waits on them nor fails.
TEST_F(ResultWriter, PartsFollowTheRecordsOfTheFileItself) {
    const int ownCount = 6000;
    {
        store::ResultFiles files{store::Population(pop), 1};
        QStringList all;
        for (const store::Column& c : files.table(ResultFile::Calc, "0").columns) all << c.name;
        const auto writeOwn = [&](int from, int to) {
            store::ResultTableWriter own(files, ResultFile::Calc, "0", all);
            for (int r = from; r < to; ++r) {
                own.setText(0, QString::asprintf("MMB_%04d_1", r));
                for (int f = 1; f < all.size(); ++f)
                    if (all[f] != "Nome_Vulgar") own.setNumber(f, r + f + 0.5);
                own.add();
            }
        };
        writeOwn(0, ownCount / 2);
        files.createParts(1);
        {
            store::ResultTableWriter part(files, ResultFile::Calc, "0", fields, 1);
            part.setText(0, "ANG_9999_1");
            part.add();
        }
        files.closeParts(1);
        files.appendClosedParts();
        writeOwn(ownCount / 2, ownCount);
        files.closeParts(0);
        files.appendClosedParts();
        files.commit();
    }
    const auto rows = calcRecords(pop);
    ASSERT_EQ(rows.size(), size_t(ownCount) + 1);
    EXPECT_EQ(rows[ownCount - 1][0].toString(), QString::asprintf("MMB_%04d_1", ownCount - 1));
    EXPECT_EQ(rows[ownCount][0].toString(), "ANG_9999_1");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriterRefusal,
    ::testing::Values(
        Refusal{"NotANumber", 1, std::numeric_limits<double>::quiet_NaN(), "não é um número"},
        Refusal{"Infinite", 4, std::numeric_limits<double>::infinity(), "não é um número"},
        Refusal{"BeyondSinglePrecision", 1, 1e39, "precisão simples"},
        Refusal{"BeyondThirtyTwoBits", 2, 3e9, "fora da faixa de -2147483648 a 2147483647"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// The processing run on real population files: the tables it leaves, the cases it refuses
// without touching a result file, and a second run giving what the first gave.

#include "stats/processing_run.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <numeric>

#include "processing_fixture.h"
#include "stats/processing_screen.h"
#include "stats/student_t.h"
#include "store/error.h"
#include "store/file_replacement.h"
#include "store/population_db.h"

using namespace processingtest;

namespace {

stats::ProcessingSummary process(const QString& pop, const stats::ProcessingProgress& p = {}) {
    return stats::processPopulation(store::Population(pop),
                                    stats::sampleUnitNumbers(store::Population(pop)),
                                    fielddata::processingVariables(variables(pop)), p);
}

QString file(const QString& pop, const char* name) {
    return store::fileIn(pop, name);
}

QStringList keysOf(const QString& path, const QString& table) {
    QStringList keys;
    for (const Record& r : readTable(path, table)) keys << r.at("sp_amo_fisio").toString();
    return keys;
}

double number(const Record& r, const char* field) {
    return r.at(field).toDouble();
}

// Files a run builds beside the result files, which must not outlive it (the old result
// files go once their removal, which the run leaves running, has ended).
QStringList strayFiles(const QString& pop) {
    store::waitForOldFileRemoval();
    QStringList stray;
    for (const QString& name : QDir(pop).entryList(QDir::Files))
        if (name.contains(".mdb.")) stray << name;
    return stray;
}

// Units of trees of three species; units 3 and 6 (0003, 0006) get a tree that stops the run
// when `faults` is set.
QString unitsOfThreeSpecies(const QString& parent, int count, bool faults = false) {
    QStringList numbers;
    for (int u = 1; u <= count; ++u) numbers << QString::asprintf("%04d", u);
    const QString pop = makePopulation(parent, numbers, 4, 0.25, 500);
    for (int u = 1; u <= count; ++u) {
        std::vector<MeasuredTree> trees;
        for (int i = 1; i <= 12; ++i)
            trees.push_back({i, 1 + i % 4, i % 3 ? "MMB" : "ANG", 1 + i % 4, 1 + (i * u) % 12,
                             0.1 * i + u, 0.01 * i,
                             QString::fromUtf8(i % 3 ? "Maçaranduba" : "Angelim")});
        if (faults && (u == 3 || u == 6)) trees.push_back({13, 2, "CUM", 7, 3, 1.0, 0.1, "Cumaru"});
        addMeasuredTrees(pop, numbers[u - 1], trees);
    }
    return pop;
}

QString sevenUnits(const QString& parent, bool faults = false) {
    return unitsOfThreeSpecies(parent, 7, faults);
}

}  // namespace

TEST(ProcessingRun, WorkedExampleGivesThePublishedStatistics) {
    testsupport::TempFolder dir;
    const QString pop = workedExample(dir.path());
    process(pop);

    const auto species = readTable(file(pop, "stat.mdb"), "0");
    ASSERT_EQ(species.size(), 1u);
    const Record& s = species[0];
    EXPECT_EQ(s.at("sp_amo_fisio").toString(), "Pop_01_MMB");
    EXPECT_EQ(s.at("Nome_Vulgar").toString(), "Maçaranduba");
    // t is read at n − 1 = 1 degree of freedom, the between-unit degrees of freedom of the
    // standard error: 12,7062. The older convention read it at the within-unit degrees of
    // freedom (m − 1) × n = 2, 4,3027, and published li = −1,3027, ls = 7,3027 and a sampling
    // error of 143,4233 %, an interval too narrow for two clusters.
    const double t = stats::studentT95(1);  // 12,7062047…, R's qt(0.975, 1)
    const std::vector<std::pair<const char*, double>> expected{{"T_Vol", 6},
                                                               {"T_Vol_2", 14},
                                                               {"TT_Vol_2", 20},
                                                               {"x_Vol", 1.5},
                                                               {"x_Vol_ha", 3},
                                                               {"SQ_e_Vol", 1},
                                                               {"SQ_d_Vol", 4},
                                                               {"SQ_t_Vol", 5},
                                                               {"QM_e_Vol", 1},
                                                               {"QM_d_Vol", 2},
                                                               {"QM_t_Vol", 5.0 / 3},
                                                               {"s2_e_Vol", -0.5},
                                                               {"s2_d_Vol", 2},
                                                               {"s2_t_Vol", 1.5},
                                                               {"s2_Vol_ha", 6},
                                                               {"s_Vol_ha", std::sqrt(6.0)},
                                                               {"cv_Vol", std::sqrt(6.0) / 3 * 100},
                                                               {"r_Vol", -1.0 / 3},
                                                               {"vx_Vol_ha", 1},
                                                               {"sx_Vol_ha", 1},
                                                               {"li_Vol_ha", 3 - t},
                                                               {"ls_Vol_ha", 3 + t},
                                                               {"T_li_Vol_ha", (3 - t) * 100},
                                                               {"T_ls_Vol_ha", (3 + t) * 100},
                                                               {"le_Vol", t / 3 * 100},
                                                               {"T_m_Vol_ha", 300}};
    for (const auto& [field, value] : expected)
        EXPECT_NEAR(number(s, field), value, 1e-9 * std::max(1.0, std::fabs(value))) << field;
    // The published rounding of the same figures.
    EXPECT_NEAR(number(s, "s_Vol_ha"), 2.449490, 5e-7);
    EXPECT_NEAR(number(s, "cv_Vol"), 81.6497, 5e-5);
    EXPECT_NEAR(number(s, "li_Vol_ha"), -9.7062, 5e-5);
    EXPECT_NEAR(number(s, "T_ls_Vol_ha"), 1570.62, 5e-3);
    EXPECT_NEAR(number(s, "le_Vol"), 423.5402, 5e-5);

    // A single species: the population record holds the same statistics.
    const auto population = readTable(file(pop, "stat.mdb"), "1");
    ASSERT_EQ(population.size(), 1u);
    EXPECT_EQ(population[0].at("sp_amo_fisio").toString(), "Pop_01");
    // With the t of its limits and the degrees of freedom it was read at.
    EXPECT_EQ(population[0].at("GL_t").toInt(), 1);
    EXPECT_EQ(population[0].at("t_Student").toDouble(), double(float(t)));
    // The finite population: 100 ha of clusters of 2 × 0,5 ha hold N = 100, 2 measured; the
    // correction is not applied.
    EXPECT_EQ(number(population[0], "N_UP"), 100.0);
    EXPECT_EQ(number(population[0], "f_Amostral"), 0.02);
    EXPECT_EQ(number(population[0], "Pop_Finita"), 0.0);
    for (const auto& [field, value] : population[0]) {
        if (field == "sp_amo_fisio" || field == "GL_t" || field == "t_Student" || field == "N_UP" ||
            field == "f_Amostral" || field == "Pop_Finita")
            continue;
        EXPECT_DOUBLE_EQ(value.toDouble(), s.at(field).toDouble()) << field.toStdString();
    }
}

// A population made before the population record kept its t and its sampling fraction: the
// run gives the new file the fields and fills them; the rest of the file is as before.
TEST(ProcessingRun, AnOlderStatisticsFileGetsTheFieldsOfTAndTheFiniteCorrection) {
    testsupport::TempFolder dir;
    const QString pop = workedExample(dir.path());
    {
        store::Database db(file(pop, "stat.mdb"));
        for (const char* field : {"GL_t", "t_Student", "N_UP", "f_Amostral", "Pop_Finita"})
            db.sqlite().exec(std::string(R"(ALTER TABLE "1" DROP COLUMN ")") + field + "\"");
    }
    stats::processPopulation(
        store::Population(pop), stats::sampleUnitNumbers(store::Population(pop)),
        fielddata::processingVariables(variables(pop)), {}, stats::defaultRequiredError, true);
    const auto population = readTable(file(pop, "stat.mdb"), "1");
    ASSERT_EQ(population.size(), 1u);
    EXPECT_EQ(population[0].at("GL_t").toInt(), 1);
    EXPECT_EQ(population[0].at("t_Student").toDouble(), double(float(stats::studentT95(1))));
    EXPECT_EQ(number(population[0], "N_UP"), 100.0);
    EXPECT_EQ(number(population[0], "f_Amostral"), 0.02);
    EXPECT_EQ(number(population[0], "Pop_Finita"), 1.0);
    store::Database db(file(pop, "stat.mdb"));
    EXPECT_EQ(db.table("1").columns[db.table("1").column("t_Student")].type,
              store::FieldType::Single);
    EXPECT_EQ(db.table("1").columns[db.table("1").column("Pop_Finita")].type,
              store::FieldType::Boolean);
    EXPECT_EQ(db.sqlite().execAndGet("PRAGMA integrity_check").getString(), "ok");
    // A second run finds the fields there.
    process(pop);
    EXPECT_EQ(readTable(file(pop, "stat.mdb"), "1")[0].at("GL_t").toInt(), 1);
}

TEST(ProcessingRun, TablesHoldTheirRecordsAndPlaceholders) {
    testsupport::TempFolder dir;
    const QString pop = workedExample(dir.path());
    process(pop);

    EXPECT_EQ(keysOf(file(pop, "calc.mdb"), "0"),
              QStringList({"MMB_0001_1", "MMB_0001_2", "MMB_0002_1"}));
    EXPECT_EQ(keysOf(file(pop, "calc_am.mdb"), "0"), QStringList({"Pop_01\\0001", "Pop_01\\0002"}));
    EXPECT_EQ(keysOf(file(pop, "calc_am.mdb"), "1"),
              QStringList({" ", "Pop_01\\0001", "Pop_01\\0002"}));
    EXPECT_EQ(keysOf(file(pop, "calc_fis.mdb"), "0"),
              QStringList({"Pop_01\\0001_MMB", "Pop_01\\0002_MMB"}));
    EXPECT_EQ(keysOf(file(pop, "calc_ha.mdb"), "0"), QStringList({" "}));
    EXPECT_EQ(keysOf(file(pop, "stat.mdb"), "2"),
              QStringList({" ", "Pop_01_MMB_0001", "Pop_01_MMB_0002"}));
    EXPECT_EQ(keysOf(file(pop, "stat.mdb"), "3"),
              QStringList({" ", "Pop_01_0001_1", "Pop_01_0001_2", "Pop_01_0002_1"}));
    EXPECT_EQ(keysOf(file(pop, "stat.mdb"), "4"), QStringList({" ", "Pop_01_0001", "Pop_01_0002"}));

    const auto calc = recordsByKey(file(pop, "calc.mdb"), "0");
    const Record& r = calc.at("MMB_0001_2");
    EXPECT_EQ(number(r, "vc3q1"), 3.0);
    EXPECT_EQ(number(r, "gc3q1"), double(0.3f));
    EXPECT_EQ(number(r, "fc3q1"), 1.0);
    EXPECT_EQ(number(r, "tv"), 3.0);
    EXPECT_EQ(number(r, "tg"), double(0.3f));
    EXPECT_EQ(r.at("Nome_Vulgar").toString(), "Maçaranduba");
    for (const auto& [field, value] : r) {
        if (!field.startsWith("vc") || field == "vc3q1") continue;
        EXPECT_EQ(value.toDouble(), 0.0) << field.toStdString();
    }

    const auto units = recordsByKey(file(pop, "stat.mdb"), "4");
    EXPECT_EQ(number(units.at("Pop_01_0001"), "ST_Vol"), 4.0);
    EXPECT_EQ(number(units.at(" "), "ST_Vol"), 0.0);
    // A cluster of 2 × 0,5 ha: the per-hectare values equal the sums.
    const auto perHa = recordsByKey(file(pop, "calc_am.mdb"), "1");
    EXPECT_EQ(number(perHa.at("Pop_01\\0001"), "vc3q1"), 4.0);
    EXPECT_EQ(number(perHa.at("Pop_01\\0001"), "fc3q1"), 2.0);
}

TEST(ProcessingRun, RunningTwiceGivesWhatRunningOnceGives) {
    testsupport::TempFolder dir;
    const QString pop = workedExample(dir.path());
    process(pop);
    const QString once = resultState(pop);
    process(pop);
    EXPECT_EQ(resultState(pop), once);
    EXPECT_EQ(strayFiles(pop), QStringList());
}

// A run stopped by its caller, at any of the points where it asks — before each unit is read,
// after the units, before the result files are replaced — leaves every result file as it was
// and no staged file behind; stopped while the units are read, it reads no further unit.
TEST(ProcessingRun, ACancelledRunChangesNothing) {
    testsupport::TempFolder dir;
    const QString pop = unitsOfThreeSpecies(dir.path(), 5);
    const int units = int(stats::sampleUnitNumbers(store::Population(pop)).size());
    stats::ProcessingProgress counting;
    counting.threads = 1;
    int questions = 0;
    counting.cancelled = [&] { return ++questions < 0; };
    process(pop, counting);
    EXPECT_EQ(questions, units + 2);
    const QString before = resultState(pop);
    for (const int askedBeforeStopping : {0, 1, units - 1, units, units + 1}) {
        stats::ProcessingProgress progress;
        progress.threads = 1;
        int asked = 0, read = 0;
        progress.unitStarted = [&](int) { ++read; };
        progress.cancelled = [&] { return asked++ >= askedBeforeStopping; };
        EXPECT_THROW(
            stats::processPopulation(
                store::Population(pop), stats::sampleUnitNumbers(store::Population(pop)),
                fielddata::processingVariables(fielddata::storedVariables(store::Population(pop))),
                progress),
            stats::RunCancelled);
        EXPECT_EQ(asked, askedBeforeStopping + 1);
        EXPECT_EQ(read, std::min(askedBeforeStopping, units)) << askedBeforeStopping;
        EXPECT_EQ(resultState(pop), before);
        EXPECT_EQ(strayFiles(pop), QStringList());
    }
}

// The units are read on several threads: the tables hold the same records in the same order
// whatever the number of threads. Seven units give each thread a unit or two; forty give three
// or more threads several chunks each; a hundred fill the ring that two threads read into more
// than once.
TEST(ProcessingRun, ThreadsChangeNothingInTheTables) {
    for (const int unitCount : {7, 40, 100}) {
        testsupport::TempFolder dir;
        const QString pop = unitsOfThreeSpecies(dir.path(), unitCount);
        stats::ProcessingProgress one;
        one.threads = 1;
        process(pop, one);
        const QString single = resultState(pop);
        std::vector<int> inOrder(static_cast<size_t>(unitCount));
        std::iota(inOrder.begin(), inOrder.end(), 0);
        for (int threads : {2, 3, 7}) {
            stats::ProcessingProgress p;
            p.threads = threads;
            std::vector<int> started;
            p.unitStarted = [&](int position) { started.push_back(position); };
            process(pop, p);
            EXPECT_EQ(resultState(pop), single) << unitCount << " units, " << threads << " threads";
            EXPECT_EQ(started, inOrder) << unitCount << " units, " << threads << " threads";
        }
        EXPECT_EQ(strayFiles(pop), QStringList());
    }
}

namespace {

// The run on 1, 2, 3 and 7 threads is refused with a message that holds `named`.
void expectRefusedWhateverTheThreads(const QString& pop, const char* named) {
    for (int threads : {1, 2, 3, 7}) {
        stats::ProcessingProgress p;
        p.threads = threads;
        try {
            process(pop, p);
            ADD_FAILURE() << threads << " threads: the run was not refused";
        } catch (const store::Error& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(named)))
                << threads << " threads: " << e.message().toStdString();
        }
    }
    EXPECT_EQ(strayFiles(pop), QStringList());
}

}  // namespace

// Two units at fault, read by different threads: the run names the first in the list, as a
// run through the units one by one would.
TEST(ProcessingRun, TheFirstUnitAtFaultIsNamedWhateverTheThreads) {
    testsupport::TempFolder dir;
    const QString pop = sevenUnits(dir.path(), true);
    expectRefusedWhateverTheThreads(pop, "A árvore nº 13 da unidade amostral 0003");
}

// A record that its field cannot hold (two trees' volume, beyond single precision) stops the
// run at the first unit it comes from, whichever thread reads the unit and whichever writes the
// record.
TEST(ProcessingRun, TheFirstRecordThatDoesNotFitIsNamedWhateverTheThreads) {
    testsupport::TempFolder dir;
    const QString pop = unitsOfThreeSpecies(dir.path(), 40);
    process(pop);
    const QString before = resultState(pop);
    for (const char* unit : {"0023", "0031"})
        addMeasuredTrees(
            pop, unit,
            {{13, 2, "CUM", 1, 3, 3e38, 0.1, "Cumaru"}, {14, 2, "CUM", 1, 3, 3e38, 0.1, "Cumaru"}});
    expectRefusedWhateverTheThreads(pop, "CUM_0023_2");
    EXPECT_EQ(resultState(pop), before);
}

// A result file is built anew: a table the run does not write keeps its records and index,
// and the file keeps its format.
TEST(ProcessingRun, UnitFileNamedInOtherLetterCaseGivesTheSameTables) {
    testsupport::TempFolder dir;
    const QString pop = workedExample(dir.path());
    process(pop);
    const QString before = resultState(pop);
    testsupport::upperCaseUnitFile(pop, "0002");
    EXPECT_EQ(stats::openProcessingScreen(store::Population(pop), "Fazenda"),
              QStringList({"0001", "0002"}));
    EXPECT_EQ(process(pop).trees, 3);
    EXPECT_EQ(resultState(pop), before);
    EXPECT_FALSE(QFileInfo::exists(pop + "/0002.mdb"));
}

TEST(ProcessingRun, TablesTheRunDoesNotWriteAreKept) {
    testsupport::TempFolder dir;
    const QString pop = workedExample(dir.path());
    {
        store::Database db(file(pop, "stat.mdb"));
        db.sqlite().exec(R"(CREATE TABLE "Notas" ("Texto" TEXT, "Nº" LONG))");
        db.sqlite().exec(R"(CREATE INDEX "Notas.Nº" ON "Notas" ("Nº"))");
        db.sqlite().exec(R"(INSERT INTO "Notas" VALUES ('Inventário de 2026', 7))");
        db.sqlite().exec("PRAGMA user_version=12");
    }
    process(pop);
    const auto notes = readTable(file(pop, "stat.mdb"), "Notas");
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].at("Texto").toString(), "Inventário de 2026");
    store::Database db(file(pop, "stat.mdb"));
    EXPECT_EQ(db.table("Notas").indexes.size(), 1u);
    EXPECT_EQ(db.sqlite().execAndGet("PRAGMA user_version").getInt(), 12);
    EXPECT_EQ(db.sqlite().execAndGet("PRAGMA integrity_check").getString(), "ok");
    EXPECT_EQ(db.table("0").indexes.size(), 1u);
}

TEST(ProcessingRun, ProgressPassesThroughEveryPhaseAndUnit) {
    testsupport::TempFolder dir;
    const QString pop = workedExample(dir.path());
    std::vector<double> phases;
    std::vector<int> units, started;
    int lastTrees = -1;
    stats::ProcessingProgress p;
    p.phases = [&](double v) { phases.push_back(v); };
    p.units = [&](int v) { units.push_back(v); };
    p.unitStarted = [&](int position) { started.push_back(position); };
    p.trees = [&](int v) { lastTrees = v; };
    process(pop, p);
    EXPECT_EQ(phases, (std::vector<double>{12.5, 25, 37.5, 50, 62.5, 75, 87.5, 100}));
    EXPECT_EQ(units, (std::vector<int>{50, 100}));
    EXPECT_EQ(started, (std::vector<int>{0, 1}));
    EXPECT_EQ(lastTrees, 100);
}

// Trees that contribute nothing, and a code with a trailing blank, which is the code without it
// (its records no longer go with the placeholders).
TEST(ProcessingRun, TreesThatAreNotAccumulatedTouchNoTable) {
    testsupport::TempFolder dir;
    const QString pop = makePopulation(dir.path(), {"0001", "0002"}, 4, 0.25, 1000);
    addMeasuredTrees(pop, "0001",
                     {{1, 1, "MMB", 2, 3, 0.5, 0.02, "A"},
                      {2, 1, "MMB", 2, 0, 0.5, 0.02, "A"},           // no class
                      {3, 1, " ", 2, 3, 0.5, 0.02, "A"},             // blank code
                      {4, 1, QVariant(), 2, 3, 0.5, 0.02, "A"},      // no code
                      {5, 1, "MMB", QVariant(), 3, 0.5, 0.02, "A"},  // no quality
                      {6, 1, " Z00 ", 2, 3, 0.5, 0.02, "A"},         // never accumulated
                      {7, 2, "AB ", 1, 1, 1.0, 0.01, "B"},
                      {8, 1, "MMB", 2, 3, 0.25, 0.01, "A"}});
    addMeasuredTrees(pop, "0002", {{1, 1, "MMB", 2, 0, 0.5, 0.02, "A"}});
    process(pop);
    const auto calc = recordsByKey(file(pop, "calc.mdb"), "0");
    ASSERT_EQ(calc.size(), 2u);
    EXPECT_EQ(number(calc.at("MMB_0001_1"), "vc3q2"), double(0.75f));
    EXPECT_EQ(number(calc.at("MMB_0001_1"), "gc3q2"), double(0.02f + 0.01f));
    EXPECT_EQ(number(calc.at("MMB_0001_1"), "fc3q2"), 2.0);
    EXPECT_TRUE(calc.count("AB_0001_2"));
    EXPECT_EQ(keysOf(file(pop, "calc_fis.mdb"), "0"),
              QStringList({"Pop_01\\0001_MMB", "Pop_01\\0001_AB"}));
    EXPECT_EQ(keysOf(file(pop, "calc_am.mdb"), "0"), QStringList({"Pop_01\\0001"}));
    EXPECT_EQ(keysOf(file(pop, "stat.mdb"), "4"), QStringList({" ", "Pop_01_0001"}));
    // Created in the keyed walk of calc.mdb "0": "AB_…" comes before "MMB_…".
    EXPECT_EQ(keysOf(file(pop, "stat.mdb"), "0"), QStringList({"Pop_01_AB", "Pop_01_MMB"}));
}

// Ten secondary units and codes that are not three characters long: the keys take their parts
// from the records. The stat records are created in the keyed walk of calc.mdb "0", where
// "ABCD_…" comes before "AB_…" and "AB_0001_10" before "AB_0001_2".
TEST(ProcessingRun, KeysTakeTheirPartsFromTheRecords) {
    testsupport::TempFolder dir;
    const QString pop = makePopulation(dir.path(), {"0001", "0002"}, 10, 0.1, 500);
    addMeasuredTrees(pop, "0001",
                     {{1, 10, "AB", 1, 1, 1.5, 0.1, "Curto"},
                      {2, 2, "ABCD", 1, 12, 2.5, 0.2, "Longo"},
                      {3, 2, "AB", 4, 12, 0.5, 0.05, "Curto"}});
    addMeasuredTrees(pop, "0002", {{1, 1, "AB", 1, 1, 1.0, 0.1, "Curto"}});
    process(pop);
    EXPECT_EQ(keysOf(file(pop, "calc.mdb"), "0"),
              QStringList({"AB_0001_10", "ABCD_0001_2", "AB_0001_2", "AB_0002_1"}));
    EXPECT_EQ(keysOf(file(pop, "stat.mdb"), "3"),
              QStringList({" ", "Pop_01_0001_2", "Pop_01_0001_10", "Pop_01_0002_1"}));
    const auto sub = recordsByKey(file(pop, "stat.mdb"), "3");
    EXPECT_EQ(number(sub.at("Pop_01_0001_2"), "T_Vol"), 3.0);
    // The first calc record of the secondary unit in key order names it.
    EXPECT_EQ(sub.at("Pop_01_0001_2").at("Nome_Vulgar").toString(), "Longo");
    const auto species = recordsByKey(file(pop, "stat.mdb"), "0");
    EXPECT_EQ(number(species.at("Pop_01_AB"), "T_Vol"), 3.0);
    EXPECT_EQ(number(species.at("Pop_01_ABCD"), "T_Vol"), 2.5);
}

// Numbers of different lengths and a code that begins another: each part of a key is ordered
// with the "_" that follows it ("12_…" before "1_…", "AB2_…" before "AB_…"), in every table.
TEST(ProcessingRun, TablesFollowTheByteOrderOfTheJoinedKeys) {
    testsupport::TempFolder dir;
    const QString pop = makePopulation(dir.path(), {"1", "12"}, 2, 0.5, 500);
    addMeasuredTrees(pop, "1",
                     {{1, 1, "AB", 1, 1, 1.0, 0.1, "B"}, {2, 2, "AB2", 1, 1, 2.0, 0.2, "C"}});
    addMeasuredTrees(pop, "12",
                     {{1, 1, "AB", 1, 1, 4.0, 0.4, "B"}, {2, 1, "AB2", 1, 1, 8.0, 0.8, "C"}});
    process(pop);
    EXPECT_EQ(keysOf(file(pop, "calc.mdb"), "0"),
              QStringList({"AB_1_1", "AB2_1_2", "AB_12_1", "AB2_12_1"}));
    EXPECT_EQ(keysOf(file(pop, "stat.mdb"), "2"),
              QStringList({" ", "Pop_01_AB2_12", "Pop_01_AB2_1", "Pop_01_AB_12", "Pop_01_AB_1"}));
    EXPECT_EQ(keysOf(file(pop, "stat.mdb"), "0"), QStringList({"Pop_01_AB2", "Pop_01_AB"}));
    EXPECT_EQ(keysOf(file(pop, "stat.mdb"), "3"),
              QStringList({" ", "Pop_01_12_1", "Pop_01_1_2", "Pop_01_1_1"}));
    EXPECT_EQ(keysOf(file(pop, "stat.mdb"), "4"), QStringList({" ", "Pop_01_12", "Pop_01_1"}));
    const auto sub = recordsByKey(file(pop, "stat.mdb"), "3");
    EXPECT_EQ(number(sub.at("Pop_01_12_1"), "T_Vol"), 12.0);
    EXPECT_EQ(sub.at("Pop_01_12_1").at("Nome_Vulgar").toString(), "C");
}

// A record of trees without volume (no height, or an equation that gives 0) keeps their number
// and basal area: it stays in calc.mdb and counts in the statistics of basal area.
TEST(ProcessingRun, RecordWithoutVolumeKeepsItsTreesAndBasalArea) {
    testsupport::TempFolder dir;
    const QString pop = makePopulation(dir.path(), {"0001", "0002"}, 4, 0.25, 1000);
    addMeasuredTrees(pop, "0001",
                     {{1, 1, "MMB", 1, 3, 0.0, 0.01, "A"}, {2, 2, "MMB", 1, 3, 0.75, 0.03, "A"}});
    addMeasuredTrees(pop, "0002", {});
    const auto summary = process(pop);
    EXPECT_EQ(keysOf(file(pop, "calc.mdb"), "0"), QStringList({"MMB_0001_1", "MMB_0001_2"}));
    const auto calc = recordsByKey(file(pop, "calc.mdb"), "0");
    EXPECT_EQ(number(calc.at("MMB_0001_1"), "tv"), 0.0);
    EXPECT_EQ(number(calc.at("MMB_0001_1"), "tg"), double(0.01f));
    EXPECT_EQ(number(calc.at("MMB_0001_1"), "fc3q1"), 1.0);
    const auto population = readTable(file(pop, "stat.mdb"), "1");
    EXPECT_DOUBLE_EQ(number(population[0], "T_G"), double(0.01f) + double(0.03f));
    EXPECT_EQ(number(population[0], "T_Vol"), double(0.75f));
    // The tree has no height in its record (H_Com empty): told as such.
    EXPECT_EQ(summary.leftOut.withoutVolume(), 1);
    EXPECT_EQ(summary.leftOut.noVolume[int(measures::NoVolumeReason::NoHeight)], 1);
}

// A run that accumulates no tree is refused with the reasons and counts: it would store an
// empty forest as the result.
TEST(ProcessingRun, NoTreeAccumulatedIsRefused) {
    testsupport::TempFolder dir;
    const QString pop = makePopulation(dir.path(), {"0001", "0002"}, 4, 0.25, 1000);
    addMeasuredTrees(pop, "0001", {{1, 1, "MMB", QVariant(), 3, 1.0, 0.1, "A"}});
    addMeasuredTrees(pop, "0002", {{1, 1, "Z00", 1, 3, 1.0, 0.1, "A"}});
    const QString before = resultState(pop);
    try {
        process(pop);
        FAIL() << "the run was not refused";
    } catch (const store::Error& e) {
        EXPECT_EQ(e.message(),
                  "Nenhuma das 2 árvores lidas foi acumulada (2 fora: 1 com código Z00, 1 sem "
                  "qualidade). Corrija as árvores (veja \"Relatórios › Debug › Falhas do "
                  "Processamento\", deb_fai.txt) e processe de novo. Nenhum resultado foi "
                  "gravado.");
    }
    EXPECT_EQ(resultState(pop), before);
    EXPECT_EQ(strayFiles(pop), QStringList());
}

TEST(ProcessingRun, PopulationWithoutTreesIsRefused) {
    testsupport::TempFolder dir;
    const QString pop = makePopulation(dir.path(), {"0001", "0002"}, 4, 0.25, 1000);
    addMeasuredTrees(pop, "0001", {});
    addMeasuredTrees(pop, "0002", {});
    EXPECT_THROW(process(pop), store::Error);
    EXPECT_EQ(strayFiles(pop), QStringList());
}

// Every tree that cannot be accumulated is named in the one message, the first 50 and a count
// of the others, in the order of the units and of their trees.
TEST(ProcessingRun, EveryTreeThatCannotBeAccumulatedIsNamed) {
    testsupport::TempFolder dir;
    const QString pop = workedExample(dir.path());
    std::vector<MeasuredTree> bad;
    for (int i = 10; i < 70; ++i) bad.push_back({i, 1, "MMB", 9, 3, 1.0, 0.1, "A"});
    addMeasuredTrees(pop, "0002", bad);
    addMeasuredTrees(pop, "0001", {{3, 5, "MMB", 1, 3, 1.0, 0.1, "A"}});
    try {
        process(pop);
        FAIL() << "the run was not refused";
    } catch (const store::Error& e) {
        const QStringList lines = e.message().split(u'\n');
        ASSERT_EQ(lines.size(), 52) << e.message().toStdString();
        EXPECT_TRUE(lines[0].startsWith("61 árvores não podem ser acumuladas"))
            << lines[0].toStdString();
        EXPECT_EQ(lines[1],
                  "A árvore nº 3 da unidade amostral 0001 tem unidade secundária (US) 5, "
                  "fora de 1 a 2.");
        EXPECT_EQ(lines[2],
                  "A árvore nº 10 da unidade amostral 0002 tem qualidade (QL) 9, fora "
                  "de 1 a 4.");
        EXPECT_TRUE(lines[50].contains("nº 58 ")) << lines[50].toStdString();
        EXPECT_EQ(lines[51], "… e mais 11 árvore(s).");
    }
    EXPECT_EQ(strayFiles(pop), QStringList());
}

// The trees read and left out are counted by why.
TEST(ProcessingRun, TreesLeftOutAreCountedByWhy) {
    testsupport::TempFolder dir;
    const QString pop = workedExample(dir.path());
    addMeasuredTrees(pop, "0002",
                     {{10, 1, QVariant(), 1, 3, 1.0, 0.1, "A"},
                      {11, 1, " Z00", 1, 3, 1.0, 0.1, "A"},
                      {12, 1, "MMB", QVariant(), 3, 1.0, 0.1, "A"},
                      {13, 1, "MMB", 1, 0, 0.0, 0.0, "A"},
                      {14, 1, "MMB", 1, 0, 0.0, 0.0, "A"}});
    {
        // Tree 13 has no height and no DAP class stored, which its CAP alone gives it: it was
        // not recalculated; tree 14 is thinner than the first enabled DAP class (class 1, 0 to
        // 15 cm, disabled).
        testsupport::setVariables(pop, {{"Flag_1", false}});
        store::Database db(store::unitDatabasePath(pop, "0002"));
        db.sqlite().exec(R"(UPDATE "0" SET "CAP" = 60, "H_Com" = 0 WHERE "Nº" = 13)");
        db.sqlite().exec(R"(UPDATE "0" SET "CAP" = 10, "H_Com" = 12 WHERE "Nº" = 14)");
    }
    const auto summary = process(pop);
    EXPECT_EQ(summary.trees, 8);
    EXPECT_EQ(summary.accumulated, 3);
    using R = measures::LeftOutReason;
    const auto& count = summary.leftOut.count;
    EXPECT_EQ(count[int(R::NoCode)], 1);
    EXPECT_EQ(count[int(R::CodeZ00)], 1);
    EXPECT_EQ(count[int(R::NoQuality)], 1);
    EXPECT_EQ(count[int(R::NotRecalculated)], 1);
    EXPECT_EQ(count[int(R::BelowClasses)], 1);
    EXPECT_EQ(summary.leftOut.total(), 5);
    EXPECT_EQ(measures::leftOutText(summary.leftOut, QLocale(QLocale::Portuguese, QLocale::Brazil)),
              "5 fora: 1 sem código, 1 com código Z00, 1 sem qualidade, 1 não recalculadas, 1 "
              "abaixo da primeira classe de DAP");
}

TEST(ProcessingRun, MoreThanAThousandUnits) {
    testsupport::TempFolder dir;
    const QString pop = makePopulation(dir.path(), {}, 4, 0.25, 1000);
    // One unit file copied for every header, the headers added in one transaction.
    addMeasuredTrees(pop, "0001", {{1, 1, "MMB", 1, 1, 1.0, 0.1, "A"}});
    QStringList numbers{"0001"};
    for (int i = 2; i <= 1001; ++i) {
        numbers << QString::number(i).rightJustified(4, '0');
        QFile::copy(store::unitDatabasePath(pop, "0001"),
                    store::unitDatabasePath(pop, numbers.back()));
    }
    {
        store::Database db(file(pop, "arboreal.mdb"));
        store::Transaction t(db);
        store::RecordSet headers(db, "Cab_Amostra");
        for (const QString& n : numbers) {
            headers.addNew();
            headers.setValue("Número", n);
            headers.update();
        }
        t.commit();
    }
    const auto summary = process(pop);
    EXPECT_EQ(summary.units, 1001);
    EXPECT_EQ(readTable(file(pop, "stat.mdb"), "4").size(), 1002u);
    EXPECT_NEAR(summary.constants.t, 1.9623390808264076, 1e-12);  // R: qt(0.975, 1000)
    // Every primary unit holds the same volume: no variance between them.
    EXPECT_EQ(summary.population.vol.QM_e, 0.0);
}

// Cases the run refuses: it says why and every result file stays as the last run left it. The
// tree at fault is in the last unit, after the first unit's records were formed.
struct Refusal {
    const char* name;
    std::function<void(const QString& pop)> spoil;
    const char* message;  // a part of the message
};

class ProcessingRefusal : public testing::TestWithParam<Refusal> {};

TEST_P(ProcessingRefusal, WritesNothing) {
    testsupport::TempFolder dir;
    const QString pop = workedExample(dir.path());
    process(pop);
    const QString before = resultState(pop);
    GetParam().spoil(pop);
    try {
        process(pop);
        FAIL() << "the run was not refused";
    } catch (const store::Error& e) {
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(GetParam().message)))
            << e.message().toStdString();
    }
    EXPECT_EQ(resultState(pop), before);
    EXPECT_EQ(strayFiles(pop), QStringList());
}

// A spoiling made with one statement on a database of the population: arboreal.mdb, or a unit's.
std::function<void(const QString&)> onPopulation(const char* sql) {
    return [sql](const QString& pop) {
        store::Database db(store::fileIn(pop, "arboreal.mdb"));
        db.sqlite().exec(sql);
    };
}

std::function<void(const QString&)> onUnit(const char* unit, const char* sql) {
    return [unit, sql](const QString& pop) {
        store::Database db(store::unitDatabasePath(pop, unit));
        db.sqlite().exec(sql);
    };
}

const Refusal refusals[] = {
    {"QualityAboveFour",
     [](const QString& pop) {
         addMeasuredTrees(pop, "0002", {{7, 2, "MMB", 5, 3, 1.0, 0.1, "A"}});
     },
     "A árvore nº 7 da unidade amostral 0002 tem qualidade (QL) 5, fora de 1 a 4"},
    {"QualityZero",
     [](const QString& pop) {
         addMeasuredTrees(pop, "0002", {{8, 2, "MMB", 0, 3, 1.0, 0.1, "A"}});
     },
     "nº 8 da unidade amostral 0002 tem qualidade (QL) 0"},
    {"ClassAboveTwelve",
     [](const QString& pop) {
         addMeasuredTrees(pop, "0002", {{9, 2, "MMB", 1, 13, 1.0, 0.1, "A"}});
     },
     "A árvore nº 9 da unidade amostral 0002 tem classe de DAP (C_CAP) 13, acima de 12"},
    {"NoSecondaryUnit",
     [](const QString& pop) {
         addMeasuredTrees(pop, "0002", {{4, QVariant(), "MMB", 1, 3, 1.0, 0.1, "A"}});
     },
     "A árvore nº 4 da unidade amostral 0002 não tem unidade secundária (US)"},
    {"NoMeasures",
     [](const QString& pop) {
         addMeasuredTrees(pop, "0002", {{5, 1, "MMB", 1, 3, QVariant(), QVariant(), "A"}});
     },
     "não tem volume ou área basal calculados"},
    // A US beyond the design would become a secondary unit of its own.
    {"SubUnitOutsideTheDesign",
     [](const QString& pop) {
         addMeasuredTrees(pop, "0002", {{6, 3, "MMB", 1, 3, 1.0, 0.1, "A"}});
     },
     "A árvore nº 6 da unidade amostral 0002 tem unidade secundária (US) 3, fora de 1 a 2"},
    {"SubUnitZero",
     [](const QString& pop) {
         addMeasuredTrees(pop, "0001", {{6, 0, "MMB", 1, 3, 1.0, 0.1, "A"}});
     },
     "tem unidade secundária (US) 0, fora de 1 a 2"},
    {"NoPopulationArea",
     [](const QString& pop) {
         testsupport::setVariables(pop, {{"Area_Pop", 0}});
     },
     "A área da população (ha) deve ser maior que zero"},
    // Trees never recalculated have no DAP class: nothing would be accumulated.
    {"NeverRecalculated",
     [](const QString& pop) {
         for (const char* unit : {"0001", "0002"}) {
             store::Database db(store::unitDatabasePath(pop, unit));
             db.sqlite().exec(R"(UPDATE "0" SET "C_CAP" = NULL)");
         }
     },
     "Nenhuma das 3 árvores lidas tem classe de DAP (C_CAP)"},
    {"MissingUnitDatabase", [](const QString& pop) { testsupport::addHeader(pop, "0003"); },
     "O banco de dados da unidade amostral 0003 não existe"},
    {"DuplicateHeader", [](const QString& pop) { testsupport::addHeader(pop, "0001 "); },
     "A unidade amostral 0001 aparece mais de uma vez"},
    {"OneSecondaryUnit",
     [](const QString& pop) {
         testsupport::setVariables(pop, {{"Nro_US", 1}});
     },
     "pelo menos 2 unidades secundárias"},
    {"NoSecondaryUnitArea",
     [](const QString& pop) {
         testsupport::setVariables(pop, {{"Area_US", 0}});
     },
     "A área da unidade secundária (ha) deve ser maior que zero"},
    {"OnePrimaryUnit", onPopulation("DELETE FROM \"Cab_Amostra\" WHERE \"Número\" = '0002'"),
     "A população tem 1 unidade(s) primária(s)"},
    {"NoHeaders", onPopulation("DELETE FROM \"Cab_Amostra\""), "Cab_Amostra) está vazia"},
    {"UnitWithoutTreeTable", onUnit("0002", "DROP TABLE \"0\""), "A tabela \"0\" não existe"},
    // A field the unit lacks is named, and the unit's file, rather than read as a text of its
    // name in every tree.
    {"UnitWithoutQualityField", onUnit("0002", "ALTER TABLE \"0\" DROP COLUMN \"QL\""),
     "O campo \"QL\" não existe na tabela \"0\". Arquivo: "},
    {"UnitWithoutDapClassField", onUnit("0002", "ALTER TABLE \"0\" DROP COLUMN \"C_CAP\""),
     "0002.mdb."},
};

INSTANTIATE_TEST_SUITE_P(Cases, ProcessingRefusal, testing::ValuesIn(refusals),
                         [](const auto& info) { return std::string(info.param.name); });

// A missing result file is named (the first in the order of the files when several are), and
// nothing is made meanwhile: no new file is left, and a population made before estrutura.mdb
// existed does not receive it.
TEST(ProcessingRun, MissingResultFileIsNamedAndNothingIsMade) {
    const std::vector<std::pair<QStringList, QString>> cases{
        {{"calc.mdb"}, "calc.mdb"},         {{"calc_am.mdb"}, "calc_am.mdb"},
        {{"calc_fis.mdb"}, "calc_fis.mdb"}, {{"calc_ha.mdb"}, "calc_ha.mdb"},
        {{"stat.mdb"}, "stat.mdb"},         {{"stat.mdb", "calc_am.mdb"}, "calc_am.mdb"},
    };
    for (const auto& [missing, named] : cases) {
        testsupport::TempFolder dir;
        const QString pop = sevenUnits(dir.path());
        for (const QString& name : missing + QStringList{"estrutura.mdb"})
            ASSERT_TRUE(QFile::remove(store::fileIn(pop, name)));
        try {
            process(pop);
            ADD_FAILURE() << "processed without " << named.toStdString();
        } catch (const store::Error& e) {
            EXPECT_TRUE(e.message().contains("/" + named)) << e.message().toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(QDir(pop).filePath("estrutura.mdb"))) << named.toStdString();
        EXPECT_EQ(strayFiles(pop), QStringList());
    }
}

TEST(ProcessingScreen, OpeningCapturesTheUnitsAndWritesTheTitle) {
    testsupport::TempFolder dir;
    const QString pop = makePopulation(dir.path(), {"0043", "0007", "0100"}, 4, 0.25, 1000);
    EXPECT_EQ(stats::openProcessingScreen(store::Population(pop), "Fazenda Boa Vista"),
              QStringList({"0043", "0007", "0100"}));
    EXPECT_EQ(readTable(file(pop, "titulo.mdb"), "Tit").at(0).at("a").toString(),
              "População processada: Fazenda Boa Vista");
    EXPECT_EQ(stats::unitCountCaption(3), " 3 UP");
    EXPECT_EQ(stats::unitListEntry(store::Population(pop), "0043"), pop + "/0043");

    // A title table without a record gets one.
    {
        store::Database db(file(pop, "titulo.mdb"));
        db.sqlite().exec("DELETE FROM \"Tit\"");
    }
    stats::writeProcessingTitle(store::Population(pop), "Outra");
    const auto title = readTable(file(pop, "titulo.mdb"), "Tit");
    ASSERT_EQ(title.size(), 1u);
    EXPECT_EQ(title[0].at("a").toString(), "População processada: Outra");
}

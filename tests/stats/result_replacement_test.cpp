// The result files replaced together: a run cut off after any of the renames leaves a
// manifest that the next opening of the population finishes, giving exactly the files of a run
// that was never cut off; a rename that fails puts back the files already replaced.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>

#include "concurrency/task.h"
#include "processing_fixture.h"
#include "stats/processing_run.h"
#include "stats/processing_screen.h"
#include "store/error.h"
#include "store/file_replacement.h"
#include "store/result_files.h"

using namespace processingtest;

namespace {

// New field data after the first run: every result file changes.
void moreTrees(const QString& pop) {
    addMeasuredTrees(
        pop, "0002",
        {{2, 2, "ANG", 2, 5, 4.5, 0.4, "Angelim"}, {3, 1, "MMB", 1, 7, 2.5, 0.2, "Maçaranduba"}});
}

void process(const QString& pop) {
    stats::processPopulation(store::Population(pop),
                             stats::sampleUnitNumbers(store::Population(pop)),
                             fielddata::processingVariables(variables(pop)), {});
}

QStringList leftovers(const QString& pop) {
    QStringList stray;
    for (const QString& name : QDir(pop).entryList(QDir::Files))
        if (name.contains(".mdb.") || name.startsWith("substituicao")) stray << name;
    return stray;
}

class CutReplacement : public testing::TestWithParam<int> {};

TEST_P(CutReplacement, NextOpeningFinishesIt) {
    GTEST_FLAG_SET(death_test_style, "fast");
    // The files a run that was never cut off leaves.
    testsupport::TempFolder referenceDir;
    const QString reference = workedExample(referenceDir.path());
    process(reference);
    moreTrees(reference);
    process(reference);
    const QString expected = resultState(reference);

    testsupport::TempFolder dir;
    const QString pop = workedExample(dir.path());
    process(pop);
    const QString old = resultState(pop);
    ASSERT_NE(old, expected);
    moreTrees(pop);

    const int cutAfter = GetParam();
    // The child is a copy of this process without its other threads: the removal of the old
    // files that the run above left running must have ended, and the threads that wait for the
    // next run's work too.
    store::waitForOldFileRemoval();
    concurrency::endWaitingThreads();
    EXPECT_EXIT(
        {
            store::setReplacementFaultSeam([cutAfter](int renamed) {
                if (renamed == cutAfter) ::_exit(9);
            });
            process(pop);
            ::_exit(0);
        },
        testing::ExitedWithCode(9), "");
    EXPECT_TRUE(store::hasPendingReplacement(pop));

    store::completePendingReplacement(pop);
    EXPECT_EQ(resultState(pop), expected);
    EXPECT_EQ(leftovers(pop), QStringList());
    // Nothing left to do at the next opening, and a further run is an ordinary one.
    store::completePendingReplacement(pop);
    process(pop);
    EXPECT_EQ(resultState(pop), expected);
}

// The last cut falls after every rename, as the old files' removal begins.
INSTANTIATE_TEST_SUITE_P(AfterRename, CutReplacement,
                         testing::Range(1, store::resultFileCount + 2));

// The run returns once the new files are in place; the old ones are removed meanwhile, and a
// run right after waits for that before it replaces them in turn.
TEST(ResultReplacement, OldFilesGoWhileTheNextRunWaitsForThem) {
    testsupport::TempFolder dir;
    const QString pop = workedExample(dir.path());
    process(pop);
    const QString first = resultState(pop);
    moreTrees(pop);
    process(pop);
    const QString second = resultState(pop);
    ASSERT_NE(first, second);
    process(pop);
    EXPECT_EQ(resultState(pop), second);
    store::waitForOldFileRemoval();
    EXPECT_EQ(leftovers(pop), QStringList());
}

TEST(ResultReplacement, FailedRenamePutsBackTheOldFiles) {
    testsupport::TempFolder dir;
    const QString pop = workedExample(dir.path());
    process(pop);
    const QString old = resultState(pop);
    moreTrees(pop);
    // After the third rename the fourth new file cannot be renamed: a non-empty folder stands in
    // its place.
    const QString blocked = store::newResultPath(store::fileIn(pop, "calc_ha.mdb"));
    store::setReplacementFaultSeam([&](int renamed) {
        if (renamed != 3) return;
        QFile::remove(blocked);
        QDir().mkpath(blocked + "/x");
    });
    try {
        process(pop);
        ADD_FAILURE() << "no error";
    } catch (const store::Error& e) {
        EXPECT_TRUE(e.message().contains("Nenhum arquivo foi substituído"))
            << e.message().toStdString();
    }
    store::setReplacementFaultSeam({});
    QDir(blocked).removeRecursively();
    EXPECT_FALSE(store::hasPendingReplacement(pop));
    EXPECT_EQ(resultState(pop), old);
    EXPECT_EQ(leftovers(pop), QStringList());
}

TEST(ResultReplacement, ManifestNamingAFileOutsideIsRefused) {
    testsupport::TempFolder dir;
    const QString pop = workedExample(dir.path());
    QFile manifest(QDir(pop).filePath("substituicao.pendente"));
    ASSERT_TRUE(manifest.open(QIODevice::WriteOnly));
    manifest.write("../fora.mdb\n");
    manifest.close();
    EXPECT_THROW(store::completePendingReplacement(pop), store::Error);
}

}  // namespace

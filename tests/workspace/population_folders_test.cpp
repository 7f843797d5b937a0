#include "workspace/population_folders.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "store/population_db.h"
#include "support/population_fixture.h"
#include "workspace/new_population.h"

using testsupport::TempFolder;
using workspace::createPopulation;
using workspace::scanPopulations;

namespace {

// The ASSERT ends only this helper, not the test that called it; a folder that could not be made
// is still recorded as a failure.
void makeFolders(const QString& parent, std::initializer_list<int> numbers) {
    for (int n : numbers) ASSERT_TRUE(QDir().mkpath(workspace::populationFolderPath(parent, n)));
}

QStringList names(const QStringList& paths) {
    QStringList out;
    for (const QString& p : paths) out << QDir(p).dirName();
    return out;
}

// An application folder of our own whose templates can be broken.
QString copyAppFolder(const TempFolder& temp) {
    // Only Ori, with the databases, and Rel, with the report templates, are copied; the tests here
    // that use this folder do nothing with it but create populations.
    const QString app = temp.file("app");
    for (const char* sub : {"Ori", "Rel"}) {
        QDir().mkpath(app + "/" + sub);
        const QDir from(testsupport::appFolder() + "/" + sub);
        for (const QString& f : from.entryList(QDir::Files))
            QFile::copy(from.filePath(f), app + "/" + sub + "/" + f);
    }
    return app;
}

}  // namespace

TEST(PopulationFolders, NamesHaveTwoDigits) {
    EXPECT_EQ(workspace::populationFolderName(1), "Pop_01");
    EXPECT_EQ(workspace::populationFolderName(10), "Pop_10");
    EXPECT_EQ(workspace::populationFolderName(99), "Pop_99");
}

// With 1, 2 and 4 present the scan gives two folders, since 3 is missing and 4 is not reached.
// Creation takes 3, the lowest free number, and the next scan then runs through to 4.
TEST(PopulationFolders, ScanStopsAtTheFirstGapAndCreationFillsIt) {
    TempFolder temp;
    EXPECT_TRUE(scanPopulations(temp.path()).isEmpty());
    makeFolders(temp.path(), {1, 2, 4});
    EXPECT_EQ(names(scanPopulations(temp.path())), (QStringList{"Pop_01", "Pop_02"}));
    const QString created = createPopulation(testsupport::appFolder(), temp.path());
    EXPECT_EQ(QDir(created).dirName(), "Pop_03");
    EXPECT_EQ(names(scanPopulations(temp.path())),
              (QStringList{"Pop_01", "Pop_02", "Pop_03", "Pop_04"}));
}

// A plain file called Pop_01 is enough to make the number taken: the new population becomes Pop_02
// and does not replace the file.
TEST(PopulationFolders, AFileOfThatNameAlsoTakesTheNumber) {
    TempFolder temp;
    QFile f(temp.file("Pop_01"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(QDir(createPopulation(testsupport::appFolder(), temp.path())).dirName(), "Pop_02");
}

TEST(PopulationFolders, WithAll99NothingIsCreated) {
    TempFolder temp;
    for (int n = 1; n <= 99; ++n) makeFolders(temp.path(), {n});
    EXPECT_EQ(scanPopulations(temp.path()).size(), 99);
    // Having no number left is reported by an empty path, not by an exception, so a caller must
    // test the result besides catching store::Error.
    EXPECT_TRUE(createPopulation(testsupport::appFolder(), temp.path()).isEmpty());
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 99);
}

TEST(PopulationFolders, NewPopulationHoldsExactlyTheTemplates) {
    TempFolder temp;
    const QString pop = createPopulation(testsupport::appFolder(), temp.path());
    QStringList expected = store::populationDatabaseFiles() + store::reportTemplateFiles();
    QStringList present = QDir(pop).entryList(QDir::Files);
    // Both lists are sorted because one joins two lists and the other comes from the folder; only
    // the set of names matters.
    expected.sort();
    present.sort();
    EXPECT_EQ(present, expected);
    for (const QString& name : store::populationDatabaseFiles()) {
        // The bytes are compared before the databases are opened below, so they are the ones
        // creation wrote.
        QFile a(testsupport::appFolder() + "/Ori/" + name), b(pop + "/" + name);
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly))
            << name.toStdString();
        EXPECT_EQ(a.readAll(), b.readAll()) << name.toStdString();
    }
    // Every database opens, and the one-record files hold their record.
    for (const QString& name : store::populationDatabaseFiles())
        EXPECT_NO_THROW(store::Database(pop + "/" + name));
    store::Database var(pop + "/var.mdb");
    EXPECT_EQ(store::RecordSet(var, "0").recordCount(), 1);
    store::Database titulo(pop + "/titulo.mdb");
    EXPECT_EQ(store::RecordSet(titulo, "Tit").recordCount(), 1);
    store::Database arboreal(pop + "/arboreal.mdb");
    EXPECT_EQ(store::RecordSet(arboreal, "Cab_Amostra").recordCount(), 0);
    EXPECT_EQ(store::RecordSet(arboreal, "Cad_Espécies").recordCount(), 0);
}

TEST(PopulationFolders, EveryTemplateTheBuildLaysOutIsCopied) {
    // The lists come from the sources' schema/ and templates/Rel/; the build makes Ori/ and Rel/
    // from the same folders, so a template added there reaches every new population.
    const auto sorted = [](QStringList l) {
        // The list is taken by value, so sorting leaves the caller's list as it was.
        l.sort();
        return l;
    };
    const QDir app(testsupport::appFolder());
    EXPECT_EQ(sorted(store::populationDatabaseFiles()),
              QDir(app.filePath("Ori")).entryList({"*.mdb"}, QDir::Files, QDir::Name));
    EXPECT_EQ(sorted(store::reportTemplateFiles()),
              QDir(app.filePath("Rel")).entryList({"*.rpt"}, QDir::Files, QDir::Name));
    // Two empty lists would also compare equal; these known names, one of them accented, rule that
    // out.
    EXPECT_TRUE(store::populationDatabaseFiles().contains("arboreal.mdb"));
    EXPECT_TRUE(store::reportTemplateFiles().contains("espécies.rpt"));
}

TEST(PopulationFolders, CreationThatFailsHalfwayLeavesNoHalfPopulation) {
    TempFolder temp;
    const QString app = copyAppFolder(temp);
    // One report template is taken away, so creation has to fail and name the file it lacks.
    ASSERT_TRUE(QFile::remove(app + "/Rel/zona.rpt"));
    // The destination is apart from the application's copy, so that anything found in it at the
    // end was left by the failed creation.
    const QString parent = temp.file("pops");
    QDir().mkpath(parent);
    try {
        createPopulation(app, parent);
        FAIL();
    } catch (const store::Error& e) {
        EXPECT_TRUE(e.message().contains("zona.rpt"));
    }
    // Neither the population nor the folder it was being built in is left.
    EXPECT_TRUE(
        QDir(parent).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

TEST(PopulationFolders, AFolderBeingBuiltIsNotListedAndTakesTheNumberFreeAtTheEnd) {
    TempFolder temp;
    {
        // The folder being built already holds its databases, yet has no number: the scan finds
        // nothing and Pop_01 is still free for the other creation.
        workspace::NewPopulation building(testsupport::appFolder(), temp.path());
        EXPECT_TRUE(QFileInfo::exists(building.path() + "/arboreal.mdb"));
        EXPECT_TRUE(workspace::scanPopulations(temp.path()).isEmpty());
        // Another creation finishes first: this one takes the next number.
        EXPECT_EQ(QDir(createPopulation(testsupport::appFolder(), temp.path())).dirName(),
                  "Pop_01");
        // The number is chosen when finish() runs, not when building starts; by then Pop_01 is
        // taken, so this one becomes Pop_02.
        EXPECT_EQ(QDir(building.finish()).dirName(), "Pop_02");
    }
    // Counted after the object has gone out of scope: its destructor must leave a finished
    // population in place.
    EXPECT_EQ(workspace::scanPopulations(temp.path()).size(), 2);
    {
        // Abandoned without finish(): nothing remains.
        workspace::NewPopulation abandoned(testsupport::appFolder(), temp.path());
    }
    // Hidden entries are included, so a building folder left by the abandoned object would make
    // this 3.
    EXPECT_EQ(
        QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(),
        2);
}

// What a creation stopped at any moment leaves is removed by the next one at once, and a
// creation still running is spared: its lock is held before its folder exists and after the
// folder has its name.
TEST(PopulationFolders, WhatAStoppedCreationLeavesGoesAtTheNextAndARunningOneStays) {
    TempFolder temp;
    const QString parent = temp.path();
    ASSERT_TRUE(QDir().mkpath(parent + "/.Pop_nova-semtrava"));  // stopped before any lock
    QFile lock(parent + "/.Pop_nova-renomeada.criando");         // stopped after the rename
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.close();
    workspace::NewPopulation running(testsupport::appFolder(), parent);
    EXPECT_EQ(QDir(createPopulation(testsupport::appFolder(), parent)).dirName(), "Pop_01");
    const QString name = QDir(running.path()).dirName();
    EXPECT_EQ(QDir(parent).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{name, name + ".criando", "Pop_01"}));
    EXPECT_EQ(QDir(running.finish()).dirName(), "Pop_02");
}

TEST(PopulationFolders, TemplateNamesAreMatchedWithoutRegardToCase) {
    TempFolder temp;
    const QString app = copyAppFolder(temp);
    // The template on disk has a capital letter, but the copy in the population gets the spelling
    // of the program's own list; fileIn likewise returns the name as it is on disk, whatever case
    // was asked for.
    ASSERT_TRUE(QFile::rename(app + "/Ori/amostra.mdb", app + "/Ori/Amostra.mdb"));
    const QString parent = temp.file("pops");
    QDir().mkpath(parent);
    const QString pop = createPopulation(app, parent);
    EXPECT_TRUE(QFileInfo::exists(pop + "/amostra.mdb"));
    EXPECT_EQ(store::fileIn(pop, "AMOSTRA.MDB"), pop + "/amostra.mdb");
}

TEST(PopulationFolders, ReadOnlyOrMissingParentGivesAClearMessage) {
    TempFolder temp;
    // A missing parent is an error and is not created on the way.
    EXPECT_THROW(createPopulation(testsupport::appFolder(), temp.file("nenhuma")), store::Error);
    // Permission bits do not hold root back, so the second half would fail there; the
    // missing-parent check has already run by this point.
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    const QString ro = temp.file("ro");
    QDir().mkpath(ro);
    // Read and execute without write: the folder can be listed and entered, but nothing can be
    // made in it.
    QFile::setPermissions(ro, QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_THROW(createPopulation(testsupport::appFolder(), ro), store::Error);
}

// The backup: the archiver's argument list, consistent copies of the databases archived, the
// earlier backup kept until the archiver has succeeded, links refused, and a real run of arj in
// volumes of 1440 KB.

#include "workspace/backup.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "store/population_db.h"
#include "support/population_fixture.h"

namespace {

void touch(const QString& path, const QByteArray& content = "x") {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(content);
}

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
}

// An archiver that writes one volume named as asked and ends as told.
workspace::ArchiverRun fakeArchiver(
    int exitCode, bool crashed = false,
    std::function<void(const workspace::BackupCommand&)> look = {}) {
    return [=](const workspace::BackupCommand& cmd) {
        if (look) look(cmd);
        const QString archive = cmd.arguments[2];
        touch(archive + ".arj", "novo");
        if (exitCode != 0 || crashed) touch(QFileInfo(archive).absolutePath() + "/ARJTEMP.$00");
        workspace::ArchiverOutcome o;
        o.started = true;
        o.crashed = crashed;
        o.exitCode = exitCode;
        o.output = "Disk full";
        return o;
    };
}

qint64 countOf(const QString& path, const char* table) {
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
    SQLite::Statement st(db, std::string("SELECT count(*) FROM \"") + table + "\"");
    st.executeStep();
    return st.getColumn(0).getInt64();
}

std::string integrityOf(const QString& path) {
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
    SQLite::Statement st(db, "PRAGMA integrity_check");
    st.executeStep();
    return st.getColumn(0).getString();
}

class BackupTest : public ::testing::Test {
protected:
    testsupport::TempFolder folder;
    QString app = testsupport::appFolder();
    QString pop = testsupport::createPopulation(folder.path());
    QString bck = pop + "/bck";

    // An earlier backup of two volumes.
    void earlierBackup() {
        QDir().mkpath(bck);
        touch(bck + "/Dir.txt", "");
        touch(bck + "/amostras.arj", "antigo");
        touch(bck + "/amostras.a01", "antigo");
    }
};

TEST_F(BackupTest, ArchivesMainVariablesAndEveryUnitWithAHeader) {
    for (const char* n : {"0001", "1000", "0002", " 0003 ", "0001", "../x", "12345"})
        testsupport::addHeader(pop, n);
    for (const char* n : {"0001", "1000", "0003", "12345", "0099"})  // 0099 has no header
        testsupport::addTrees(pop, n, {});

    const workspace::BackupCommand cmd = workspace::backupCommand(app, store::Population(pop));
    EXPECT_EQ(cmd.program, app + "/arj/arj");
    EXPECT_EQ(cmd.workingFolder, pop + "/bck/instantaneo");
    EXPECT_EQ(cmd.arguments,
              (QStringList{"a", "-v1440", pop + "/bck/nova/amostras", "./arboreal.mdb", "./var.mdb",
                           "./0001.mdb", "./1000.mdb", "./0003.mdb", "./12345.mdb", "-y"}));
    EXPECT_EQ(cmd.unitsWithoutDatabase, QStringList{"0002"});
}

TEST_F(BackupTest, UnitFileNamedInOtherLetterCaseIsArchivedUnderItsOwnName) {
    testsupport::addHeader(pop, "0001");
    testsupport::addTrees(pop, "0001", {});
    testsupport::upperCaseUnitFile(pop, "0001");
    const auto cmd = workspace::backupCommand(app, store::Population(pop));
    EXPECT_TRUE(cmd.arguments.contains("./0001.MDB"));
    EXPECT_FALSE(cmd.arguments.contains("./0001.mdb"));
    EXPECT_TRUE(cmd.unitsWithoutDatabase.isEmpty());
}

TEST_F(BackupTest, NameThatLooksLikeASwitchStaysAFileName) {
    testsupport::addHeader(pop, "-y");
    touch(pop + "/-y.mdb");
    const auto cmd = workspace::backupCommand(app, store::Population(pop));
    EXPECT_TRUE(cmd.arguments.contains("./-y.mdb"));
    EXPECT_EQ(cmd.arguments.count("-y"), 1);
}

TEST_F(BackupTest, FirstBackupMakesTheFolderWithAnEmptyMarker) {
    ASSERT_FALSE(QFileInfo::exists(bck));
    workspace::clearBackupFolder(store::Population(pop));
    EXPECT_EQ(filesIn(bck), QStringList{"Dir.txt"});
    EXPECT_EQ(QFileInfo(bck + "/Dir.txt").size(), 0);
}

TEST_F(BackupTest, VolumesOfTheEarlierBackupAreDeletedLetterCaseAside) {
    QDir().mkpath(bck);
    for (const char* name : {"Dir.txt", "amostras.arj", "amostras.a01", "AMOSTRAS.A02", "Dir.aaa",
                             "notas.txt", "amostras.txt.bak", "dados.Abc"})
        touch(bck + "/" + name);
    workspace::clearBackupFolder(store::Population(pop));
    EXPECT_EQ(filesIn(bck), (QStringList{"Dir.txt", "amostras.txt.bak", "notas.txt"}));
}

// A folder that still holds a file but lost its marker gets the marker again.
TEST_F(BackupTest, MarkerIsMadeWhenTheFolderHoldsOtherFiles) {
    QDir().mkpath(bck);
    touch(bck + "/amostras.arj");
    workspace::clearBackupFolder(store::Population(pop));
    EXPECT_EQ(filesIn(bck), QStringList{"Dir.txt"});
}

TEST_F(BackupTest, SucceededArchiverReplacesTheEarlierVolumes) {
    earlierBackup();
    touch(bck + "/amostras.a09", "antigo");  // a volume only an earlier, larger backup had
    const workspace::BackupResult r =
        workspace::backUp(app, store::Population(pop), fakeArchiver(0));
    EXPECT_EQ(r.volumes, QStringList{"amostras.arj"});
    EXPECT_EQ(entriesOf(bck), (QStringList{"Dir.txt", "amostras.arj"}));
    EXPECT_EQ(bytesOf(bck + "/amostras.arj"), "novo");
}

// A full disk, a killed archiver, one that cannot start: the earlier backup stays as it was,
// and what the failed run made is removed (its volume, ARJTEMP.$00, the copies).
struct FailureCase {
    const char* name;
    int exitCode;
    bool crashed;
    bool started;
};

class ArchiverFailure : public BackupTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ArchiverFailure, KeepsTheEarlierBackup) {
    earlierBackup();
    const FailureCase& c = GetParam();
    workspace::ArchiverRun run = fakeArchiver(c.exitCode, c.crashed);
    if (!c.started)
        run = [](const workspace::BackupCommand&) {
            workspace::ArchiverOutcome o;
            o.startError = "sem memória";
            return o;
        };
    try {
        workspace::backUp(app, store::Population(pop), run);
        FAIL() << "no error";
    } catch (const store::Error& e) {
        EXPECT_TRUE(e.message().contains("A cópia de segurança anterior foi mantida"))
            << e.message().toStdString();
    }
    EXPECT_EQ(entriesOf(bck), (QStringList{"Dir.txt", "amostras.a01", "amostras.arj"}));
    EXPECT_EQ(bytesOf(bck + "/amostras.arj"), "antigo");
}

INSTANTIATE_TEST_SUITE_P(Cases, ArchiverFailure,
                         ::testing::Values(FailureCase{"DiskFull", 1, false, true},
                                           FailureCase{"Killed", 0, true, true},
                                           FailureCase{"CannotStart", 0, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A backup cut off after the archiver wrote a volume but before it ended leaves its folder;
// the next backup removes it, and the earlier volumes stay until that one succeeds.
TEST_F(BackupTest, HalfMadeBackupOfAnEarlierRunIsRemoved) {
    earlierBackup();
    QDir().mkpath(bck + "/nova");
    touch(bck + "/nova/amostras.arj", "metade");
    QDir().mkpath(bck + "/instantaneo");
    try {
        workspace::backUp(app, store::Population(pop), fakeArchiver(1));
    } catch (const store::Error&) {
    }
    EXPECT_EQ(entriesOf(bck), (QStringList{"Dir.txt", "amostras.a01", "amostras.arj"}));
}

// The archive holds what was committed: the copy is read through the engine, not from the
// file, so that another program's transaction (or one a killed run left in a journal) is not
// in it.
TEST_F(BackupTest, ArchivesACommittedCopyWhileAnotherProgramWrites) {
    const QString main = store::fileIn(pop, "arboreal.mdb");
    testsupport::addHeader(pop, "0001");
    testsupport::addTrees(pop, "0001", {});
    const QString unit = store::unitDatabasePath(pop, "0001");
    {
        SQLite::Database db(unit.toStdString(), SQLite::OPEN_READWRITE);
        db.exec("INSERT INTO \"0\" (\"Código\") VALUES ('A01')");
    }
    // A killed run: a transaction large enough to reach the file, then the end of the process.
    const pid_t child = fork();
    if (child == 0) {
        SQLite::Database db(unit.toStdString(), SQLite::OPEN_READWRITE);
        db.exec("PRAGMA cache_size=2");
        db.exec("BEGIN");
        for (int i = 0; i < 2000; ++i)
            db.exec("INSERT INTO \"0\" (\"Observações\") VALUES (hex(randomblob(200)))");
        ::_exit(9);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(QFileInfo::exists(unit + "-journal"));
    // Another program in the middle of writing the main file.
    SQLite::Database other(main.toStdString(), SQLite::OPEN_READWRITE);
    other.exec("BEGIN IMMEDIATE");
    other.exec("INSERT INTO \"Cab_Amostra\" (\"Número\") VALUES ('9999')");

    qint64 units = -1, headers = -1;
    std::string unitCheck, mainCheck;
    workspace::backUp(app, store::Population(pop),
                      fakeArchiver(0, false, [&](const workspace::BackupCommand& cmd) {
                          const QString copy = cmd.workingFolder + "/0001.mdb";
                          units = countOf(copy, "0");
                          unitCheck = integrityOf(copy);
                          headers = countOf(cmd.workingFolder + "/arboreal.mdb", "Cab_Amostra");
                          mainCheck = integrityOf(cmd.workingFolder + "/arboreal.mdb");
                      }));
    other.exec("ROLLBACK");
    EXPECT_EQ(units, 1);
    EXPECT_EQ(headers, 1);
    EXPECT_EQ(unitCheck, "ok");
    EXPECT_EQ(mainCheck, "ok");
    EXPECT_FALSE(QFileInfo::exists(bck + "/instantaneo"));
}

// With bck a link to a folder outside the population, nothing there is deleted or written.
TEST_F(BackupTest, LinkedBackupFolderIsRefused) {
    testsupport::TempFolder outside;
    touch(outside.file("x.arj"), "alheio");
    ASSERT_TRUE(QFile::link(outside.path(), bck));
    try {
        workspace::backUp(app, store::Population(pop), fakeArchiver(0));
        FAIL() << "no error";
    } catch (const store::Error& e) {
        EXPECT_TRUE(e.message().contains(bck)) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("link simbólico")) << e.message().toStdString();
    }
    EXPECT_EQ(filesIn(outside.path()), QStringList{"x.arj"});
}

TEST_F(BackupTest, MissingArchiverSaysSoAndKeepsTheEarlierBackup) {
    testsupport::TempFolder emptyApp;
    earlierBackup();
    try {
        workspace::backUp(emptyApp.path(), store::Population(pop));
        FAIL() << "no error";
    } catch (const store::Error& e) {
        EXPECT_TRUE(e.message().contains("compactador")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(emptyApp.path() + "/arj/arj"));
    }
    EXPECT_EQ(entriesOf(bck), (QStringList{"Dir.txt", "amostras.a01", "amostras.arj"}));
}

TEST_F(BackupTest, MissingPopulationFolderIsAnError) {
    EXPECT_THROW(workspace::backUp(app, store::Population(folder.file("Pop_77")), fakeArchiver(0)),
                 store::Error);
}

// The archiver for real: a unit of some 3 MB goes into volumes of at most 1440 KB, and a second
// backup replaces the volumes of the first; extracting them gives the files back.
TEST_F(BackupTest, RealArchiverWritesVolumesThatRestore) {
    if (!QFileInfo(workspace::archiverPath(app)).isExecutable())
        GTEST_SKIP() << "arj is not installed";
    testsupport::addHeader(pop, "0001");
    testsupport::addHeader(pop, "1000");
    testsupport::addTrees(pop, "0001", {});
    testsupport::addTrees(pop, "1000", {});
    {
        // Incompressible bytes, so that the archive needs several volumes.
        store::Database db(store::unitDatabasePath(pop, "1000"));
        store::RecordSet r(db, "0");
        QByteArray noise(3'000'000, 0);
        quint32 x = 12345;
        for (char& c : noise) c = char((x = x * 1664525u + 1013904223u) >> 24);
        for (int i = 0; i < 30; ++i) {
            r.addNew();
            r.setValue("Observações",
                       QString::fromLatin1(noise.mid(i * 100000, 100000).toBase64()));
            r.update();
        }
    }
    workspace::backUp(app, store::Population(pop));
    touch(bck + "/amostras.a09");  // a volume only an earlier, larger backup had
    const workspace::BackupResult second = workspace::backUp(app, store::Population(pop));
    EXPECT_FALSE(second.output.contains(u'\b'));

    const QStringList volumes = filesIn(bck);
    EXPECT_EQ(second.volumes, volumes.filter("amostras."));
    EXPECT_FALSE(volumes.contains("amostras.a09"));
    EXPECT_TRUE(volumes.contains("amostras.arj"));
    EXPECT_TRUE(volumes.contains("amostras.a01"));
    EXPECT_EQ(entriesOf(bck), volumes);  // no folder of the run is left
    for (const QString& v : volumes)
        EXPECT_LE(QFileInfo(bck + "/" + v).size(), 1440 * 1024) << v.toStdString();

    testsupport::TempFolder restore;
    QProcess x;
    x.setWorkingDirectory(restore.path());
    x.start(workspace::archiverPath(app), {"x", "-v", "-y", bck + "/amostras"});
    x.closeWriteChannel();
    ASSERT_TRUE(x.waitForFinished(120000));
    EXPECT_EQ(x.exitCode(), 0);
    EXPECT_EQ(filesIn(restore.path()),
              (QStringList{"0001.mdb", "1000.mdb", "arboreal.mdb", "var.mdb"}));
    for (const QString name : {"1000.mdb", "arboreal.mdb"}) {
        const QString restored = restore.file(name);
        EXPECT_EQ(integrityOf(restored), "ok") << name.toStdString();
        EXPECT_EQ(countOf(restored, name == "arboreal.mdb" ? "Cab_Amostra" : "0"),
                  countOf(pop + "/" + name, name == "arboreal.mdb" ? "Cab_Amostra" : "0"));
    }
}

}  // namespace

// The backup: the archiver's argument list, the backup folder made ready (marker, deletion of
// the volumes of an earlier backup), the archiver started through the Launcher, and a real run
// of arj in volumes of 1440 KB.

#include "workspace/backup.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "store/population_db.h"
#include "support/population_fixture.h"

namespace {

class FakeLauncher : public host::Launcher {
public:
    struct Start {
        QString program;
        QStringList arguments;
        QString folder;
    };
    std::vector<Start> started;
    bool succeed = true;
    bool startDetached(const QString& program, const QStringList& arguments,
                       const QString& workingFolder) override {
        started.push_back({program, arguments, workingFolder});
        return succeed;
    }
    bool openText(const QString&) override { return succeed; }
};

void touch(const QString& path, const QByteArray& content = "x") {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(content);
}

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

class BackupTest : public ::testing::Test {
protected:
    testsupport::TempFolder folder;
    QString app = testsupport::appFolder();
    QString pop = testsupport::createPopulation(folder.path());
    QString bck = pop + "/bck";
};

TEST_F(BackupTest, ArchivesMainVariablesAndEveryUnitWithAHeader) {
    for (const char* n : {"0001", "1000", "0002", " 0003 ", "0001", "../x", "12345"})
        testsupport::addHeader(pop, n);
    for (const char* n : {"0001", "1000", "0003", "12345", "0099"})  // 0099 has no header
        testsupport::addTrees(pop, n, {});

    const workspace::BackupCommand cmd = workspace::backupCommand(app, pop);
    EXPECT_EQ(cmd.program, app + "/arj/arj");
    EXPECT_EQ(cmd.workingFolder, pop);
    EXPECT_EQ(cmd.arguments,
              (QStringList{"a", "-v1440", pop + "/bck/amostras", "./arboreal.mdb", "./var.mdb",
                           "./0001.mdb", "./1000.mdb", "./0003.mdb", "./12345.mdb", "-y"}));
    EXPECT_EQ(cmd.unitsWithoutDatabase, QStringList{"0002"});
}

TEST_F(BackupTest, UnitFileNamedInOtherLetterCaseIsArchivedUnderItsOwnName) {
    testsupport::addHeader(pop, "0001");
    testsupport::addTrees(pop, "0001", {});
    testsupport::upperCaseUnitFile(pop, "0001");
    const auto cmd = workspace::backupCommand(app, pop);
    EXPECT_TRUE(cmd.arguments.contains("./0001.MDB"));
    EXPECT_FALSE(cmd.arguments.contains("./0001.mdb"));
    EXPECT_TRUE(cmd.unitsWithoutDatabase.isEmpty());
}

TEST_F(BackupTest, NameThatLooksLikeASwitchStaysAFileName) {
    testsupport::addHeader(pop, "-y");
    touch(pop + "/-y.mdb");
    const auto cmd = workspace::backupCommand(app, pop);
    EXPECT_TRUE(cmd.arguments.contains("./-y.mdb"));
    EXPECT_EQ(cmd.arguments.count("-y"), 1);
}

TEST_F(BackupTest, FirstBackupMakesTheFolderWithAnEmptyMarker) {
    ASSERT_FALSE(QFileInfo::exists(bck));
    workspace::clearBackupFolder(pop);
    EXPECT_EQ(filesIn(bck), QStringList{"Dir.txt"});
    EXPECT_EQ(QFileInfo(bck + "/Dir.txt").size(), 0);
}

TEST_F(BackupTest, VolumesOfTheEarlierBackupAreDeletedLetterCaseAside) {
    QDir().mkpath(bck);
    for (const char* name : {"Dir.txt", "amostras.arj", "amostras.a01", "AMOSTRAS.A02", "Dir.aaa",
                             "notas.txt", "amostras.txt.bak", "dados.Abc"})
        touch(bck + "/" + name);
    workspace::clearBackupFolder(pop);
    EXPECT_EQ(filesIn(bck), (QStringList{"Dir.txt", "amostras.txt.bak", "notas.txt"}));
}

// A folder that still holds a file but lost its marker gets the marker again.
TEST_F(BackupTest, MarkerIsMadeWhenTheFolderHoldsOtherFiles) {
    QDir().mkpath(bck);
    touch(bck + "/amostras.arj");
    workspace::clearBackupFolder(pop);
    EXPECT_EQ(filesIn(bck), QStringList{"Dir.txt"});
}

TEST_F(BackupTest, WindowStartsTheArchiverWithoutAShell) {
    testsupport::addHeader(pop, "0001");
    testsupport::addTrees(pop, "0001", {});
    QDir().mkpath(bck);
    touch(bck + "/Dir.txt", "");
    touch(bck + "/amostras.arj");
    FakeLauncher launcher;
    workspace::startBackup(app, pop, launcher);
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.started[0].program, app + "/arj/arj");
    EXPECT_EQ(launcher.started[0].arguments,
              (QStringList{"a", "-v1440", pop + "/bck/amostras", "./arboreal.mdb", "./var.mdb",
                           "./0001.mdb", "-y"}));
    EXPECT_EQ(launcher.started[0].folder, pop);
    EXPECT_EQ(filesIn(bck), QStringList{"Dir.txt"});  // the earlier volume is gone
}

TEST_F(BackupTest, ArchiverThatCannotStartIsAnError) {
    FakeLauncher launcher;
    launcher.succeed = false;
    EXPECT_THROW(workspace::startBackup(app, pop, launcher), store::Error);
}

TEST_F(BackupTest, MissingArchiverSaysSoAndKeepsTheEarlierBackup) {
    testsupport::TempFolder emptyApp;
    QDir().mkpath(bck);
    touch(bck + "/Dir.txt", "");
    touch(bck + "/amostras.arj");
    FakeLauncher launcher;
    try {
        workspace::startBackup(emptyApp.path(), pop, launcher);
        FAIL() << "no error";
    } catch (const store::Error& e) {
        EXPECT_TRUE(e.message().contains("compactador")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(emptyApp.path() + "/arj/arj"));
    }
    EXPECT_TRUE(launcher.started.empty());
    EXPECT_EQ(filesIn(bck), (QStringList{"Dir.txt", "amostras.arj"}));
}

TEST_F(BackupTest, MissingPopulationFolderIsAnError) {
    FakeLauncher launcher;
    EXPECT_THROW(workspace::startBackup(app, folder.file("Pop_77"), launcher), store::Error);
    EXPECT_TRUE(launcher.started.empty());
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
    auto run = [&](const workspace::BackupCommand& cmd) {
        QProcess arj;
        arj.setWorkingDirectory(cmd.workingFolder);
        arj.setProcessChannelMode(QProcess::MergedChannels);
        arj.start(cmd.program, cmd.arguments);
        arj.closeWriteChannel();
        EXPECT_TRUE(arj.waitForFinished(120000));
        EXPECT_EQ(arj.exitCode(), 0) << arj.readAll().right(500).toStdString();
    };
    run(workspace::prepareBackup(app, pop));
    touch(bck + "/amostras.a09");  // a volume only an earlier, larger backup had
    run(workspace::prepareBackup(app, pop));

    const QStringList volumes = filesIn(bck);
    EXPECT_FALSE(volumes.contains("amostras.a09"));
    EXPECT_TRUE(volumes.contains("amostras.arj"));
    EXPECT_TRUE(volumes.contains("amostras.a01"));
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
        QFile a(pop + "/" + name), b(restore.file(name));
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        EXPECT_TRUE(a.readAll() == b.readAll()) << name.toStdString();
    }
}

}  // namespace

// Where the program finds its templates and where the populations live: a build folder holds
// both, an installed copy (binaries in bin/, templates in share/inventario-florestal) keeps the
// populations in the user's folder, and a folder chosen in the window outranks both.

#include "workspace/program_folders.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include "store/error.h"
#include "support/population_fixture.h"

namespace {

class ProgramFoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The settings go to a test folder of their own, never the user's.
        previousHome = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());
        QStandardPaths::setTestModeEnabled(true);
    }
    void TearDown() override {
        QFile::remove(settingsFile());
        qputenv("HOME", previousHome);
    }
    static QString settingsFile() {
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
               "/inventario-florestal/inventario.conf";
    }
    // A prefix laid out as the package installs it: usr/bin and usr/share/inventario-florestal.
    QString installedBin() {
        QDir(root.path()).mkpath("usr/bin");
        QDir(root.path()).mkpath("usr/share/inventario-florestal/Ori");
        return root.file("usr/bin");
    }
    // A build folder: Ori/ beside the binaries.
    QString buildBin() {
        QDir(root.path()).mkpath("build/bin/Ori");
        return root.file("build/bin");
    }

    testsupport::TempFolder root, home;
    QByteArray previousHome;
};

TEST_F(ProgramFoldersTest, TemplatesBesideTheBinariesOrInTheSharedDataFolder) {
    const QString build = buildBin();
    EXPECT_EQ(workspace::templateFolder(build), build);
    const QString installed = installedBin();
    EXPECT_EQ(workspace::templateFolder(installed), root.file("usr/share/inventario-florestal"));
    // Neither: the program's folder, where the messages then look for the templates.
    EXPECT_EQ(workspace::templateFolder(root.file("nada")), root.file("nada"));
}

TEST_F(ProgramFoldersTest, PopulationsBesideABuildInTheUserFolderWhenInstalled) {
    const QString build = buildBin();
    EXPECT_TRUE(workspace::keepsPopulationsBeside(build));
    EXPECT_EQ(workspace::populationsFolder(build), build);
    const QString installed = installedBin();
    EXPECT_FALSE(workspace::keepsPopulationsBeside(installed));
    EXPECT_EQ(workspace::populationsFolder(installed), home.file("Inventário Florestal"));
}

TEST_F(ProgramFoldersTest, UserFolderInTheDocumentsFolderWhenItExists) {
    EXPECT_EQ(workspace::userPopulationsFolder(), home.file("Inventário Florestal"));
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    ASSERT_TRUE(QDir().mkpath(documents));
    EXPECT_EQ(workspace::userPopulationsFolder(), documents + "/Inventário Florestal");
}

TEST_F(ProgramFoldersTest, RememberedFolderOutranksBuildAndUserFolders) {
    const QString chosen = home.file("minhas populações");
    EXPECT_TRUE(workspace::rememberedPopulationsFolder().isEmpty());
    workspace::rememberPopulationsFolder(chosen + "/");
    EXPECT_EQ(workspace::rememberedPopulationsFolder(), chosen);
    EXPECT_EQ(workspace::populationsFolder(buildBin()), chosen);
    EXPECT_EQ(workspace::populationsFolder(installedBin()), chosen);
}

TEST_F(ProgramFoldersTest, PreparingMakesTheFolderOrSaysWhyNot) {
    const QString folder = home.file("Inventário Florestal");
    workspace::preparePopulationsFolder(folder);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    workspace::preparePopulationsFolder(folder);  // already there
    QFile file(home.file("arquivo"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    try {
        workspace::preparePopulationsFolder(home.file("arquivo/Pop"));
        FAIL() << "no error";
    } catch (const store::Error& e) {
        EXPECT_TRUE(e.message().contains("Não foi possível criar a pasta das populações"))
            << e.message().toStdString();
    }
}

}  // namespace

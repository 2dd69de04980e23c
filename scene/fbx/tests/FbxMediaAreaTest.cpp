#include "FbxMediaArea.h"
#include "FbxModelFile.h"
#include "FbxTestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <string>

namespace {

const char* const childModel = "ORV_TEST_MEDIA_AREA_MODEL";
const char* const childEnd = "ORV_TEST_MEDIA_AREA_END";

// Runs only as the child of the test below, in a temporary folder of its own: loads the model,
// then ends as it is told, killed or normally.
TEST(FbxMediaAreaChild, loadsAModelAndEnds)
{
    const QString model = qEnvironmentVariable(childModel);
    if (model.isEmpty())
        GTEST_SKIP() << "runs only as the child of FbxMediaArea.OnlyAnAreaAKilledProcessLeftIsRemovedByTheNextOne";
    FbxModelFile file;
    ASSERT_TRUE(file.load(model)) << file.errorText().toStdString();
    if (qEnvironmentVariable(childEnd) == "kill")
        std::raise(SIGKILL);
}

void runChild(const QString& temp, const QString& model, const QString& end)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", temp);
    environment.insert(childModel, model);
    environment.insert(childEnd, end);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=FbxMediaAreaChild.loadsAModelAndEnds"});
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitStatus(), end == "kill" ? QProcess::CrashExit : QProcess::NormalExit)
        << child.readAll().toStdString();
}

// The names in the folder, one a line, for readable failures.
std::string entriesOf(const QString& folder)
{
    return QDir(folder)
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)
        .join('\n')
        .toStdString();
}

void makeFolder(const QString& path, QFile::Permissions permissions, bool marked)
{
    ASSERT_TRUE(QDir().mkpath(path));
    ASSERT_TRUE(QFile::setPermissions(path, permissions));
    QFile file(path + "/" + (marked ? FbxMediaArea::markerName : "notes.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

TEST(FbxMediaArea, OnlyAnAreaAKilledProcessLeftIsRemovedByTheNextOne)
{
    QTemporaryDir temp;
    QTemporaryDir elsewhere;
    const QString prefix = temp.filePath(QCoreApplication::applicationName() + "-fbx-embedded-media-");
    const QFile::Permissions privateFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    // What the user or another program made there, named like an area.
    makeFolder(prefix + "User01", privateFolder, false);
    makeFolder(prefix + "Open01", privateFolder | QFile::ReadGroup | QFile::ExeGroup, true);
    makeFolder(prefix + "abc", privateFolder, true);
    makeFolder(elsewhere.filePath("target"), privateFolder, true);
    ASSERT_TRUE(QFile::link(elsewhere.filePath("target"), prefix + "Link01"));
    // An area whose process still lives.
    const FbxMediaArea live(temp.path(), QFileInfo(prefix).fileName());
    ASSERT_FALSE(live.path().isEmpty());
    const std::string before = entriesOf(temp.path());

    // A model without embedded media makes no area, even in a process that is killed.
    runChild(temp.path(), FbxTestFiles::sample("spider.fbx"), "kill");
    EXPECT_EQ(entriesOf(temp.path()), before);

    runChild(temp.path(), FbxTestFiles::sample("embedded_ascii/box.FBX"), "kill");
    ASSERT_EQ(QDir(temp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 6)
        << "the killed process's area is left\n" << entriesOf(temp.path());
    runChild(temp.path(), FbxTestFiles::sample("embedded_ascii/box.FBX"), "exit");
    EXPECT_EQ(entriesOf(temp.path()), before);
    EXPECT_TRUE(QFileInfo::exists(elsewhere.filePath("target/") + FbxMediaArea::markerName));
    EXPECT_TRUE(QFileInfo::exists(prefix + "User01/notes.txt"));
}

} // namespace

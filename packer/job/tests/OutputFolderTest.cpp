#include "ExportFixture.h"

#include <Error.h>
#include <ImageCache.h>
#include <RunManifest.h>
#include <SwapJournal.h>
#include <TextureExportPlan.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace JobTesting;

namespace {

const char* const killSwitch = "ORV_TEST_KILL_EXPORT_AT_STEP";
const char* const killFolder = "ORV_TEST_KILL_EXPORT_FOLDER";

// Fresh copies of sample models in a folder of their own, textures generated from the seed.
class RunModels
{
public:
    bool load(const QStringList& names, const QString& folder, quint32 seed)
    {
        for (const QString& name : names) {
            auto sample = std::make_unique<SampleModel>();
            if (!sample->load(name, folder, seed += 10))
                return false;
            m_samples.push_back(std::move(sample));
        }
        return true;
    }
    QList<GraphicsModelFileFbx*> models() const
    {
        QList<GraphicsModelFileFbx*> list;
        for (const auto& sample : m_samples)
            list.append(sample->model());
        return list;
    }

private:
    std::vector<std::unique_ptr<SampleModel>> m_samples;
};

void exportInto(const QList<GraphicsModelFileFbx*>& models, const QString& output, OutputSwap::StepHook hook = {})
{
    const PackedRun run(models);
    TextureExportPlan plan(ExportSettings{output, "png", 100, 2, false}, models);
    plan.setStepHook(std::move(hook));
    plan.exportPacked(run.sheets);
    plan.exportCopied(run.input);
    plan.saveModels();
}

// Every entry below the folder (links not followed) with its bytes; folders and links marked.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString name = QDir(folder).relativeFilePath(info.filePath());
        if (info.isSymLink()) {
            entries.insert(name, "link to " + info.symLinkTarget().toUtf8());
        } else if (info.isDir()) {
            entries.insert(name, "folder");
        } else {
            QFile file(info.filePath());
            entries.insert(name, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable"));
        }
    }
    return entries;
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QString errorTextOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Error& error) {
        return error.toString();
    }
    return QStringLiteral("no error");
}

// The steps of a swap that replaces a run of two models by a run of one, and the ones tests
// stop or fail a run at: the first and the last of each kind.
class OutputFolderTest : public testing::Test
{
protected:
    void TearDown() override { ImageCache::clear(); }

    QString output() const { return folder.filePath("out"); }

    // The earlier run: two models.
    void writeEarlierRun()
    {
        RunModels earlier;
        ASSERT_TRUE(earlier.load({"spider.fbx", "box_orphant_embedded_texture.fbx"},
                                 folder.filePath("earlier%1").arg(++m_earlierRuns), 1));
        exportInto(earlier.models(), output());
    }

    // The steps of the next run, counted on a copy of the earlier run's folder.
    QStringList nextRunSteps()
    {
        const QString copy = folder.filePath("count");
        QDir(copy).removeRecursively();
        for (const QString& file : filesBelow(output())) {
            QDir().mkpath(QFileInfo(copy + "/" + file).absolutePath());
            EXPECT_TRUE(QFile::copy(output() + "/" + file, copy + "/" + file));
        }
        RunModels next;
        EXPECT_TRUE(next.load({"spider.fbx"}, folder.filePath("count-in%1").arg(++m_counts), 50));
        QStringList steps;
        exportInto(next.models(), copy, [&](const QString& step) { steps.append(step); });
        return steps;
    }

    static QList<int> firstAndLastOfEachKind(const QStringList& steps)
    {
        QList<int> chosen;
        QString previousKind;
        for (int i = 0; i < steps.size(); ++i) {
            const QString kind = steps[i].section(' ', 0, 0) + (steps[i].endsWith(".fbx") ? " model" : "");
            const QString nextKind = i + 1 < steps.size()
                                         ? steps[i + 1].section(' ', 0, 0) + (steps[i + 1].endsWith(".fbx") ? " model" : "")
                                         : QString();
            if (kind != previousKind || kind != nextKind)
                chosen.append(i);
            previousKind = kind;
        }
        return chosen;
    }

    // No work folder or journal is left, and the folder holds the earlier run exactly.
    void expectEarlierRun(const QMap<QString, QByteArray>& before)
    {
        const QMap<QString, QByteArray> after = snapshot(output());
        EXPECT_EQ(after.keys(), before.keys());
        EXPECT_TRUE(after == before);
    }

    QTemporaryDir folder;

private:
    int m_earlierRuns = 0;
    int m_counts = 0;
};

TEST_F(OutputFolderTest, FilesInTheWayThatNoEarlierRunWroteAreRefusedByNameAndKept)
{
    const struct
    {
        QString entry;
        QByteArray content;
    } cases[] = {
        {"spider.fbx", "the user's own Trawler"},
        {RunManifest::fileName, "the user's own list\nspider.fbx\n"},
        {SwapJournal::fileName, "the user's own notes"},
        {"textures", "a file where the textures folder goes"},
    };
    int caseNumber = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry.toStdString());
        QDir(output()).removeRecursively();
        const QString path = output() + "/" + c.entry;
        writeFile(path, c.content);
        const QMap<QString, QByteArray> before = snapshot(output());
        RunModels run;
        ASSERT_TRUE(run.load({"spider.fbx"}, folder.filePath("in%1").arg(++caseNumber), 1));
        const QString text = errorTextOf([&]() { exportInto(run.models(), output()); });
        EXPECT_TRUE(text.startsWith(path + ": ") && text.contains("was not written by an earlier run"))
            << text.toStdString();
        expectEarlierRun(before);
    }
}

TEST_F(OutputFolderTest, TheUsersEntriesAtFormerWorkingNamesAreKeptAsTheyWere)
{
    writeEarlierRun();
    writeFile(output() + "/.spider.fbx.orvanta-new", "the user's file");
    writeFile(output() + "/textures/.orvanta-staging/keep.txt", "the user's folder");
    writeFile(output() + "/textures/.orvanta-previous/keep.txt", "another of the user's folders");
    writeFile(output() + "/.orvanta-work-abcdef/keep.txt", "a folder named like a work folder");
    RunModels next;
    ASSERT_TRUE(next.load({"spider.fbx"}, folder.filePath("next"), 50));
    exportInto(next.models(), output());
    EXPECT_EQ(contentOf(output() + "/.spider.fbx.orvanta-new"), "the user's file");
    EXPECT_EQ(contentOf(output() + "/textures/.orvanta-staging/keep.txt"), "the user's folder");
    EXPECT_EQ(contentOf(output() + "/textures/.orvanta-previous/keep.txt"), "another of the user's folders");
    EXPECT_EQ(contentOf(output() + "/.orvanta-work-abcdef/keep.txt"), "a folder named like a work folder");
    EXPECT_FALSE(QFileInfo::exists(output() + "/box_orphant_embedded_texture.fbx")) << "the earlier run's model";
}

TEST_F(OutputFolderTest, PlantedLinksAreNeverWrittenThroughAndTheirTargetsStayAsTheyWere)
{
    writeEarlierRun();
    // A texture name of the earlier run that the next run writes again.
    QString earlierTexture;
    for (const QString& step : nextRunSteps()) {
        const QString file = step.section(' ', 1);
        if (step.startsWith("placed textures/") && RunManifest(output()).read().contains(file))
            earlierTexture = file;
    }
    ASSERT_FALSE(earlierTexture.isEmpty());
    const QString target = folder.filePath("elsewhere/target.png");
    const QString targetFolder = folder.filePath("elsewhere/folder");
    const struct
    {
        QString link;
        bool refused;
    } cases[] = {
        {RunManifest::fileName, true},
        {SwapJournal::fileName, true},
        {"spider.fbx", true},
        {earlierTexture, true},
        {"textures", true},
        {".spider.fbx.orvanta-new", false},
        {"textures/.orvanta-staging", false},
    };
    int caseNumber = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link.toStdString());
        ++caseNumber;
        QDir(output()).removeRecursively();
        writeEarlierRun();
        writeFile(target, "the target's own bytes");
        QDir().mkpath(targetFolder);
        const QString link = output() + "/" + c.link;
        if (c.link == "textures") {
            QDir(link).removeRecursively();
            ASSERT_TRUE(QFile::link(targetFolder, link));
        } else {
            QFile::remove(link);
            ASSERT_TRUE(QFile::link(target, link));
        }
        const QMap<QString, QByteArray> before = snapshot(output());
        RunModels next;
        ASSERT_TRUE(next.load({"spider.fbx"}, folder.filePath("next%1").arg(caseNumber), 50));
        const QString text = errorTextOf([&]() { exportInto(next.models(), output()); });
        if (c.refused) {
            EXPECT_TRUE(text.startsWith(link + ": ")) << text.toStdString();
            expectEarlierRun(before);
        } else {
            EXPECT_EQ(text, "no error");
            EXPECT_TRUE(QFileInfo(link).isSymLink());
        }
        EXPECT_EQ(contentOf(target), "the target's own bytes");
        EXPECT_TRUE(QDir(targetFolder).isEmpty());
    }
}

TEST_F(OutputFolderTest, AFailureAtAnyStepOfTheSwapLeavesTheEarlierRunAsItWas)
{
    writeEarlierRun();
    const QMap<QString, QByteArray> before = snapshot(output());
    const QStringList steps = nextRunSteps();
    ASSERT_TRUE(steps.contains("moved aside box_orphant_embedded_texture.fbx")) << steps.join(", ").toStdString();
    for (const int failAt : firstAndLastOfEachKind(steps)) {
        SCOPED_TRACE(steps[failAt].toStdString());
        RunModels next;
        ASSERT_TRUE(next.load({"spider.fbx"}, folder.filePath("next%1").arg(failAt), 50));
        int step = 0;
        const QString text = errorTextOf([&]() {
            exportInto(next.models(), output(), [&](const QString&) {
                if (step++ == failAt)
                    throw Error("injected failure");
            });
        });
        EXPECT_EQ(text, "injected failure");
        expectEarlierRun(before);
    }
}

// Runs only as the child of the test below: exports into the folder until it kills itself.
TEST(OutputFolderChild, exportsUntilKilled)
{
    if (qEnvironmentVariableIsEmpty(killSwitch))
        GTEST_SKIP() << "runs only as the child of OutputFolderTest.ARunKilledAtAnyStepIsUndoneWhenTheNextRunStarts";
    const int killAt = qEnvironmentVariableIntValue(killSwitch);
    const QString folder = qEnvironmentVariable(killFolder);
    RunModels next;
    ASSERT_TRUE(next.load({"spider.fbx"}, folder + QStringLiteral("/child%1").arg(killAt), 50));
    int step = 0;
    exportInto(next.models(), folder + "/out", [&](const QString&) {
        if (step++ == killAt)
            std::raise(SIGKILL);
    });
}

TEST_F(OutputFolderTest, ARunKilledAtAnyStepIsUndoneWhenTheNextRunStarts)
{
    writeEarlierRun();
    const QMap<QString, QByteArray> before = snapshot(output());
    const QStringList steps = nextRunSteps();
    for (const int killAt : firstAndLastOfEachKind(steps)) {
        SCOPED_TRACE(steps[killAt].toStdString());
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(killSwitch, QString::number(killAt));
        environment.insert(killFolder, folder.path());
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=OutputFolderChild.exportsUntilKilled"});
        ASSERT_TRUE(child.waitForFinished(60000));
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAllStandardOutput().toStdString();
        EXPECT_TRUE(QFileInfo::exists(output() + "/" + SwapJournal::fileName));

        // The next run restores the earlier one as it starts.
        TextureExportPlan(ExportSettings{output(), "png", 100, 2, false}, {});
        expectEarlierRun(before);
    }
    RunModels next;
    ASSERT_TRUE(next.load({"spider.fbx"}, folder.filePath("last"), 50));
    exportInto(next.models(), output());
    QStringList expected = RunManifest(output()).read() + QStringList{RunManifest::fileName};
    expected.sort();
    EXPECT_EQ(filesBelow(output()), expected);
}

TEST_F(OutputFolderTest, AnUnusableOutputFolderIsNamedWithWhatIsWrongBeforeAnythingIsStaged)
{
    const QString file = folder.filePath("file");
    writeFile(file, "a file");
    const QString readOnly = folder.filePath("read-only");
    QDir().mkpath(readOnly);
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner);
    const bool permissionsHold = ::access(QFile::encodeName(readOnly).constData(), W_OK) != 0;
    const struct
    {
        QString output;
        QString error;
    } cases[] = {
        {file, file + ": The output folder is a file, not a folder."},
        {file + "/out", file + "/out: The output folder cannot be created: " + file + " is a file, not a folder."},
        {readOnly, readOnly + ": The output folder cannot be written: Permission denied"},
        {readOnly + "/out", readOnly + "/out: The output folder cannot be created: Permission denied"},
    };
    int caseNumber = 0;
    for (const auto& c : cases) {
        if (c.output.startsWith(readOnly) && !permissionsHold)
            continue; // the superuser may write anywhere
        RunModels run;
        ASSERT_TRUE(run.load({"spider.fbx"}, folder.filePath("in%1").arg(++caseNumber), 1));
        EXPECT_EQ(errorTextOf([&]() { TextureExportPlan(ExportSettings{c.output, "png", 100, 2, false}, run.models()); }),
                  c.error);
    }
    EXPECT_EQ(contentOf(file), "a file");
    EXPECT_TRUE(QDir(readOnly).isEmpty());
}

TEST_F(OutputFolderTest, ATextureThatCannotBeWrittenGivesTheSystemsReason)
{
    writeEarlierRun();
    const QMap<QString, QByteArray> before = snapshot(output());
    RunModels next;
    ASSERT_TRUE(next.load({"spider.fbx"}, folder.filePath("next"), 50));
    const PackedRun run(next.models());
    QString text;
    {
        TextureExportPlan plan(ExportSettings{output(), "png", 100, 2, false}, next.models());
        // Files may grow no larger than the run's journal, as on a full disk.
        struct rlimit limit;
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = limit;
        small.rlim_cur = 4096;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        text = errorTextOf([&]() { plan.exportPacked(run.sheets); });
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, previousHandler);
    }
    EXPECT_TRUE(text.startsWith("Failed to save texture file " + output() + "/textures/0")) << text.toStdString();
    EXPECT_TRUE(text.contains(": File too large")) << text.toStdString();
    expectEarlierRun(before);
}

} // namespace

/*
 * Exports models and textures into output folders that hold an earlier run, a user's files,
 * planted links or forged records, and checks that a run either replaces the earlier run or is
 * refused with the user's files kept. The usual path is to write an earlier run, plant something
 * or pass a step hook, export again through exportInto, and compare snapshots taken before and
 * after. The hook receives the name of each step as the run reaches it, and may throw, kill the
 * process or change files at that moment. Two tests run only in a child process of this same
 * program, steered by environment variables, because a kill or a change of user cannot be undone
 * within a process.
 */
#include "ExportFixture.h"
#include "TestDataHome.h"

#include <AccountKey.h>
#include <Error.h>
#include <FileIdentity.h>
#include <ImageCache.h>
#include <OutputFolderFiles.h>
#include <OutputFolderLock.h>
#include <RunManifest.h>
#include <RunRecords.h>
#include <SwapJournal.h>
#include <TextureExportPlan.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <grp.h>
#include <iostream>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace JobTesting;

namespace {

// These carry the kill test's orders to its child: the index of the step to die at, the fixture's
// temporary folder, and the way of moving as a number. The child test skips itself when the first
// is empty, so a plain run of all tests does not kill itself.
const char* const killSwitch = "ORV_TEST_KILL_EXPORT_AT_STEP";
const char* const killFolder = "ORV_TEST_KILL_EXPORT_FOLDER";
const char* const killMove = "ORV_TEST_KILL_EXPORT_MOVE";

using FreeNameMove = OutputFolderFiles::FreeNameMove;

// The same arrangement for the child that acts as another account: the action is "plant" or, for
// anything else, taking the lock. The child skips itself when no action is set.
const char* const otherAccountAction = "ORV_TEST_OTHER_ACCOUNT_ACTION";
const char* const otherAccountFolder = "ORV_TEST_OTHER_ACCOUNT_FOLDER";
// Marks the child's answer within its standard output, which also carries the test framework's own
// lines. The parent searches for this text and reads from its end to the line feed.
const char* const otherAccountResult = "[ result   ] ";
// nobody
constexpr uid_t otherAccount = 65534;

// The ways are listed in the order in which a run falls back on them. The flag matters only in the
// kill test, and only for the superuser, since giving files to another account needs that right.
const struct
{
    // Passed to the child as an integer and cast back there, so parent and child need the same
    // enumeration values; they are the same program, which ensures it.
    FreeNameMove way;
    const char* name;
    // What the run wrote shows as another user's, as sshfs shows it as the server's user's.
    bool shownAsAnotherUsers;
} moveWays[] = {
    {FreeNameMove::NoReplaceRename, "rename without replacing", false},
    {FreeNameMove::HardLink, "hard link (no-replace rename refused), files shown as another user's as on sshfs", true},
    {FreeNameMove::CheckedRename, "checked rename (hard links refused too)", false},
};

// Moves as on a file system that refuses the ways before the given one, for the test's scope.
class MovesAsOn
{
public:
    // The setting is static and outlives this object, so the destructor sets it back to
    // NoReplaceRename, before which no way is refused. It does not remember an earlier setting: of
    // two nested objects, the end of the inner one would also lift the outer one's refusals.
    explicit MovesAsOn(FreeNameMove firstAllowed) { OutputFolderFiles::refuseMovesBeforeForTesting(firstAllowed); }
    ~MovesAsOn() { OutputFolderFiles::refuseMovesBeforeForTesting(FreeNameMove::NoReplaceRename); }
};

// Fresh copies of sample models in a folder of their own, textures generated from the seed.
class RunModels
{
public:
    // The seed grows by 10 before each model: two models loaded with seed 1 get 11 and 21, and one
    // model loaded with 50 gets 60. Runs given different seeds thus have different textures to
    // replace. On a failure the models loaded so far stay in the list, and a second call adds to
    // them.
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
    // The pointers are borrowed from the samples held here, so this object has to outlive the list
    // and each plan or packed run made from it.
    QList<GraphicsModelFileFbx*> models() const
    {
        QList<GraphicsModelFileFbx*> list;
        for (const auto& sample : m_samples)
            list.append(sample->model());
        return list;
    }

private:
    // Held by pointer so that a sample keeps its address when the vector grows.
    std::vector<std::unique_ptr<SampleModel>> m_samples;
};

// Runs a whole export. Constructing the plan already checks the folder and undoes a stopped run,
// so errors can come before the hook is set, and the hook does not see what happens there. The
// plan is destroyed when this function returns or throws, so callers look at the folder only after
// its cleanup is done.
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
    // Hidden entries are included because the work folder begins with a dot, and System because Qt
    // lists broken links only with it. Without these flags a leftover could go unnoticed in a
    // comparison.
    QMap<QString, QByteArray> entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString name = QDir(folder).relativeFilePath(info.filePath());
        // Asked before isDir(), which follows links: a link to a folder would otherwise be
        // recorded as a plain folder, and swapping one for the other would not show.
        if (info.isSymLink()) {
            entries.insert(name, "link to " + info.symLinkTarget().toUtf8());
        } else if (info.isDir()) {
            entries.insert(name, "folder");
        } else {
            QFile file(info.filePath());
            // A file that cannot be opened still gets an entry, so the set of names stays complete
            // and the loss of access shows as a difference.
            entries.insert(name, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable"));
        }
    }
    return entries;
}

// Creates missing parent folders and empties an existing file first. Opening follows links, so a
// test that wants a plain file at the path has to clear the name beforehand.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Gives every entry below the folder, and the folder, to another account; only the superuser
// can.
void giveAway(const QString& folder)
{
    // lchown changes a link itself and not what it points to, so nothing outside the folder
    // changes hands.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        ASSERT_EQ(::lchown(QFile::encodeName(it.next()).constData(), otherAccount, otherAccount), 0);
    ASSERT_EQ(::lchown(QFile::encodeName(folder).constData(), otherAccount, otherAccount), 0);
}

// Tests compare this text for equality, so it has to match the program's message word for word.
QString notWrittenByRun(const QString& path)
{
    return path + ": The file was not written by a run of this account: another account, another computer or an "
                  "earlier version wrote it, or it was changed by hand. Move it away, or remove it if you did not put "
                  "it there; or choose another output folder.";
}

// The work folder of the run under way.
QString workFolderIn(const QString& output)
{
    // Finds the folder by its name prefix, as its ending differs from run to run. With no match or
    // several, the result is a null string, because the folder of the run under way could not be
    // told from the others.
    const QStringList found =
        QDir(output).entryList({RunRecords::workFolderPrefix + "*"}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    return found.size() == 1 ? QDir(output).filePath(found.first()) : QString();
}

// Returns an empty string for failure: a timeout after 60 seconds, a crash or a nonzero exit code.
// The space added at the end keeps a silent success apart from that, so a command that prints
// nothing gives " ". Callers that want the output itself have to trim it again.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed() + QStringLiteral(" ");
}

// The steps of a swap that replaces a run of two models by a run of one, and the ones tests
// stop or fail a run at: the first and the last of each kind.
class OutputFolderTest : public testing::Test
{
protected:
    // The cache is reached through a static call and so outlasts the fixture; clearing it keeps
    // one test's images from reaching the next.
    void TearDown() override { ImageCache::clear(); }

    // Only names the folder. It comes into being through a run or writeFile, so a test can also
    // start with no output folder at all.
    QString output() const { return folder.filePath("out"); }

    // The earlier run: two models.
    void writeEarlierRun()
    {
        RunModels earlier;
        // Each call reads from a new input folder but uses the same seed, so a test that loops can
        // rebuild the earlier run after clearing the output.
        ASSERT_TRUE(earlier.load({"spider.fbx", "box_orphant_embedded_texture.fbx"},
                                 folder.filePath("earlier%1").arg(++m_earlierRuns), 1));
        exportInto(earlier.models(), output());
    }

    // The steps of the next run, counted on a copy of the earlier run's folder.
    QStringList nextRunSteps()
    {
        // The steps depend on the files already there and on the models exported. For the indexes
        // to fit the real run later, the copy holds the same files and the export uses the same
        // model and the same seed, 50, as the tests that rely on the indexes.
        const QString copy = folder.filePath("count");
        QDir(copy).removeRecursively();
        for (const QString& file : filesBelow(output())) {
            QDir().mkpath(QFileInfo(copy + "/" + file).absolutePath());
            EXPECT_TRUE(QFile::copy(output() + "/" + file, copy + "/" + file));
        }
        RunModels next;
        EXPECT_TRUE(next.load({"spider.fbx"}, folder.filePath("count-in%1").arg(++m_counts), 50));
        QStringList steps;
        // The hook only records, so this export runs to its end. A position in the list equals the
        // number of hook calls before that step, which is what the tests count with step++.
        exportInto(next.models(), copy, [&](const QString& step) { steps.append(step); });
        return steps;
    }

    // A step's kind is its first word, with " model" added for names ending in .fbx. A step is
    // chosen when its kind differs from that of the step before or after. For "placed
    // textures/a.png", "placed textures/b.png", "placed textures/c.png", "placed spider.fbx", the
    // indexes 0, 2 and 3 are chosen. A kind that comes back later counts as a new stretch and is
    // chosen again.
    static QList<int> firstAndLastOfEachKind(const QStringList& steps)
    {
        QList<int> chosen;
        QString previousKind;
        for (int i = 0; i < steps.size(); ++i) {
            const QString kind = steps[i].section(' ', 0, 0) + (steps[i].endsWith(".fbx") ? " model" : "");
            // Past the last step the kind is empty and so differs from the current one, which
            // makes the last step a chosen one. The empty previousKind does the same for the
            // first.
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
        // The names are compared first, so that a failure prints which entry is extra or missing.
        // The contents are compared through EXPECT_TRUE, which keeps the bytes of images and
        // models out of the test output.
        const QMap<QString, QByteArray> after = snapshot(output());
        EXPECT_EQ(after.keys(), before.keys());
        EXPECT_TRUE(after == before);
    }

    // Holds everything a test writes, inputs and outputs alike, and is removed with the fixture.
    QTemporaryDir folder;

private:
    // The two counters number the input folders, so that repeated calls within one test do not
    // load into a folder already in use.
    int m_earlierRuns = 0;
    int m_counts = 0;
};

// Each entry sits at a name the run needs for itself: a model, its three kinds of bookkeeping
// file, and the textures folder, here taken by a plain file. The run has to name the path in its
// error and leave the folder exactly as the test set it up.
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
        {OutputFolderLock::fileName, "the user's own notes"},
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
        EXPECT_EQ(text, notWrittenByRun(path));
        expectEarlierRun(before);
    }
}

TEST_F(OutputFolderTest, TheUsersEntriesAtFormerWorkingNamesAreKeptAsTheyWere)
{
    writeEarlierRun();
    writeFile(output() + "/.spider.fbx.orvanta-new", "the user's file");
    writeFile(output() + "/textures/.orvanta-staging/keep.txt", "the user's folder");
    writeFile(output() + "/textures/.orvanta-previous/keep.txt", "another of the user's folders");
    // A folder that merely has a work folder's kind of name, with no run having made it. The run
    // has to leave it alone, although it clears away work folders that stopped runs left.
    writeFile(output() + "/.orvanta-work-abcdef/keep.txt", "a folder named like a work folder");
    RunModels next;
    ASSERT_TRUE(next.load({"spider.fbx"}, folder.filePath("next"), 50));
    exportInto(next.models(), output());
    EXPECT_EQ(contentOf(output() + "/.spider.fbx.orvanta-new"), "the user's file");
    EXPECT_EQ(contentOf(output() + "/textures/.orvanta-staging/keep.txt"), "the user's folder");
    EXPECT_EQ(contentOf(output() + "/textures/.orvanta-previous/keep.txt"), "another of the user's folders");
    EXPECT_EQ(contentOf(output() + "/.orvanta-work-abcdef/keep.txt"), "a folder named like a work folder");
    // Shows that the run really replaced the earlier one; a run that did nothing would pass the
    // four checks above as well.
    EXPECT_FALSE(QFileInfo::exists(output() + "/box_orphant_embedded_texture.fbx")) << "the earlier run's model";
}

TEST_F(OutputFolderTest, PlantedLinksAreNeverWrittenThroughAndTheirTargetsStayAsTheyWere)
{
    writeEarlierRun();
    // A texture name of the earlier run that the next run writes again.
    QString earlierTexture;
    // Dropping the first word of a step leaves the file: "placed textures/a.png" gives
    // "textures/a.png". The file also has to be among those the earlier run wrote, so that the
    // link planted at its name later stands where a replaced texture would go. If several qualify,
    // the last one is taken.
    for (const QString& step : nextRunSteps()) {
        const QString file = step.section(' ', 1);
        if (step.startsWith("placed textures/") && ownFiles(output()).contains(file))
            earlierTexture = file;
    }
    ASSERT_FALSE(earlierTexture.isEmpty());
    const QString target = folder.filePath("elsewhere/target.png");
    const QString targetFolder = folder.filePath("elsewhere/folder");
    const struct
    {
        QString link;
        // True for names the run itself uses: it has to stop with an error that begins with the
        // link's path. False for names it has no use for: it has to succeed and leave the link in
        // place.
        bool refused;
    } cases[] = {
        {RunManifest::fileName, true},
        {SwapJournal::fileName, true},
        {OutputFolderLock::fileName, true},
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
        // The textures folder needs a recursive removal and gets a link to a folder, so that a run
        // following it would write files into targetFolder. The other names get a link to a single
        // file.
        if (c.link == "textures") {
            QDir(link).removeRecursively();
            ASSERT_TRUE(QFile::link(targetFolder, link));
        } else {
            // QFile::link does not replace an existing entry, so the earlier run's file has to go
            // first. Where there is none, the removal fails without consequence, which is why its
            // result is not checked.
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
        // Checked whether the run was refused or not, since a write through the link would show
        // only at the target and not in the output folder's snapshot.
        EXPECT_EQ(contentOf(target), "the target's own bytes");
        EXPECT_TRUE(QDir(targetFolder).isEmpty());
    }
}

// Rehearses the next run once to learn its steps, then repeats the real run with a failure at each
// chosen step. Since each round has to end with the earlier run restored, the next round can start
// from the same folder without rebuilding it.
TEST_F(OutputFolderTest, AFailureAtAnyStepOfTheSwapLeavesTheEarlierRunAsItWas)
{
    writeEarlierRun();
    const QMap<QString, QByteArray> before = snapshot(output());
    const QStringList steps = nextRunSteps();
    // Makes sure that the swap includes taking away a model that the next run no longer exports;
    // without that step, putting such a file back would go untested.
    ASSERT_TRUE(steps.contains("moved aside box_orphant_embedded_texture.fbx")) << steps.join(", ").toStdString();
    for (const int failAt : firstAndLastOfEachKind(steps)) {
        SCOPED_TRACE(steps[failAt].toStdString());
        RunModels next;
        ASSERT_TRUE(next.load({"spider.fbx"}, folder.filePath("next%1").arg(failAt), 50));
        int step = 0;
        const QString text = errorTextOf([&]() {
            exportInto(next.models(), output(), [&](const QString&) {
                // Every hook call is counted, whatever its step, so the number matches the index
                // in the rehearsed list. The error leaves through exportInto and destroys the plan
                // on its way, and the folder is compared only after that.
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
    const int way = qEnvironmentVariableIntValue(killMove);
    // Set again here because the parent's setting lives in the parent's memory, and the child is a
    // newly started program.
    const MovesAsOn moves{FreeNameMove(way)};
    RunModels next;
    // The step and the way are both part of the folder name, so no two children of the kill test
    // load their models into the same place.
    ASSERT_TRUE(next.load({"spider.fbx"}, folder + QStringLiteral("/child%1-%2").arg(killAt).arg(way), 50));
    int step = 0;
    exportInto(next.models(), folder + "/out", [&](const QString&) {
        // SIGKILL cannot be caught, so no destructor or error handling runs and the disk stays as
        // it was at this step. If the index were never reached, the child would end normally and
        // the parent's check for a crash would fail.
        if (step++ == killAt)
            std::raise(SIGKILL);
    });
}

// Every way of moving, killed at the first and the last step of each kind; the next run finds
// the earlier run exactly, whatever the earlier one left (a work folder without a journal too),
// and whoever the file system says owns it.
TEST_F(OutputFolderTest, ARunKilledAtAnyStepIsUndoneWhenTheNextRunStarts)
{
    writeEarlierRun();
    const QMap<QString, QByteArray> before = snapshot(output());
    // Counted once, with no way of moving refused, and then used for all three ways. The test
    // therefore relies on the steps having the same names and order however the files are moved.
    const QStringList steps = nextRunSteps();
    ASSERT_TRUE(steps.contains("created work folder")) << steps.join(", ").toStdString();
    int kills = 0;
    int mixes = 0;
    for (const auto& way : moveWays) {
        for (const int killAt : firstAndLastOfEachKind(steps)) {
            SCOPED_TRACE(std::string(way.name) + ": " + steps[killAt].toStdString());
            QProcess child;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(killSwitch, QString::number(killAt));
            environment.insert(killFolder, folder.path());
            environment.insert(killMove, QString::number(int(way.way)));
            child.setProcessEnvironment(environment);
            // Starts this same test program, limited by the filter to the one child test.
            child.start(QCoreApplication::applicationFilePath(),
                        {"--gtest_filter=OutputFolderChild.exportsUntilKilled"});
            ASSERT_TRUE(child.waitForFinished(60000));
            ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAllStandardOutput().toStdString();
            ++kills;
            // Done after the child is dead and before the next run looks, so that undoing has to
            // work although the owner shown is not this account. Without superuser rights the case
            // still runs, with ownership unchanged.
            if (way.shownAsAnotherUsers && ::geteuid() == 0)
                giveAway(output());
            // The work folder is made before the journal is written, so a kill right after its
            // creation is the one case in which no journal may be found.
            const bool journalWritten = steps[killAt] != "created work folder";
            EXPECT_EQ(QFileInfo::exists(output() + "/" + SwapJournal::fileName), journalWritten);

            // The next run restores the earlier one as it starts.
            TextureExportPlan(ExportSettings{output(), "png", 100, 2, false}, {});
            // Counts the folders that were not fully restored, only for the figure printed at the
            // end; the expectation that follows is what fails the test.
            mixes += snapshot(output()) == before ? 0 : 1;
            expectEarlierRun(before);
        }
    }
    std::cout << "[ figures  ] " << kills << " kills over " << std::size(moveWays) << " ways of moving, " << mixes
              << " mixes" << std::endl;
    // After all the kills a complete run still has to succeed and leave exactly the files it
    // counts as its own, with nothing left over from the killed runs.
    RunModels next;
    ASSERT_TRUE(next.load({"spider.fbx"}, folder.filePath("last"), 50));
    exportInto(next.models(), output());
    QStringList expected = ownFiles(output());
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
    // Asks whether the missing write permission really binds this process. The superuser is let
    // through regardless, and the two cases that expect "Permission denied" are then skipped.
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
        // Only the constructor runs and no export is called, so the error has to come from the
        // check of the folder itself. The temporary plan is gone again at the end of the
        // expression.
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
    // Prepared before the size limit is lowered, so that only the export's own writing can run
    // into it.
    const PackedRun run(next.models());
    QString text;
    {
        // The plan lives in a block of its own so that its destructor has cleaned up before the
        // folder is compared with the earlier run.
        TextureExportPlan plan(ExportSettings{output(), "png", 100, 2, false}, next.models());
        // Files may grow no larger than the run's journal, as on a full disk.
        struct rlimit limit;
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
        // By default this signal ends the process when a write passes the limit. Ignored, it lets
        // the write fail with an error instead, whose text "File too large" the test looks for.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = limit;
        // Only the soft limit is lowered, to 4096 bytes. The hard limit stays, so the old value
        // can be set again without special rights.
        small.rlim_cur = 4096;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        // The limit applies to the whole process, so it covers just this one call. The error is
        // turned into text here, which means the lines that restore the limit and the signal
        // handler are reached after a failure too.
        text = errorTextOf([&]() { plan.exportPacked(run.sheets); });
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, previousHandler);
    }
    EXPECT_TRUE(text.startsWith("Failed to save texture file " + output() + "/textures/0")) << text.toStdString();
    EXPECT_TRUE(text.contains(": File too large")) << text.toStdString();
    expectEarlierRun(before);
}

TEST_F(OutputFolderTest, WhereTheFileSystemRefusesTheNoReplaceRenameRunsWriteRunAgainAndReplaceNothing)
{
    int caseNumber = 0;
    for (const auto& way : moveWays) {
        SCOPED_TRACE(way.name);
        ++caseNumber;
        const MovesAsOn moves(way.way);
        QDir(output()).removeRecursively();
        writeEarlierRun();
        // A file that appears at an output's name while the run swaps stays as it is.
        const QString intruder = output() + "/spider.fbx";
        RunModels intruded;
        ASSERT_TRUE(intruded.load({"spider.fbx"}, folder.filePath("intruded%1").arg(caseNumber), 50));
        const QString text = errorTextOf([&]() {
            exportInto(intruded.models(), output(), [&](const QString& step) {
                // At this step the name is free: the earlier model is in the work folder and the
                // new one is not yet in place. A file written now meets the run at the moment it
                // moves its own model there.
                if (step == "moved aside spider.fbx")
                    writeFile(intruder, "the user's new file");
            });
        });
        // The run fails because the name is taken, and for the same reason the earlier model
        // cannot go back. Unlike after other failures, the work folder therefore has to stay, with
        // the earlier file in its previous folder.
        EXPECT_EQ(text, intruder + ": Failed to move a file into place: File exists");
        EXPECT_EQ(contentOf(intruder), "the user's new file");
        // Until the user moves the new file away, the earlier one cannot go back, and runs say so.
        const QString aside = workFolderIn(output()) + "/previous/spider.fbx";
        // Exporting nothing is enough here, as the constructor is what tries to undo the stopped
        // run. The message has to name the exact place where the earlier file waits.
        EXPECT_EQ(errorTextOf([&]() { TextureExportPlan(ExportSettings{output(), "png", 100, 2, false}, {}); }),
                  intruder + ": The earlier file cannot be put back: a new file has taken its name since the run was "
                             "stopped. Move the new file away and run again; the earlier file waits in "
                      + aside + " until then.");
        EXPECT_EQ(contentOf(intruder), "the user's new file");

        // With the name free again, the next run can first put the earlier model back and then
        // replace it like any other.
        QFile::remove(intruder);
        RunModels next;
        ASSERT_TRUE(next.load({"spider.fbx"}, folder.filePath("next%1").arg(caseNumber), 60));
        EXPECT_EQ(errorTextOf([&]() { exportInto(next.models(), output()); }), "no error");
        QStringList expected = ownFiles(output());
        expected.sort();
        EXPECT_EQ(filesBelow(output()), expected);
        EXPECT_TRUE(expected.contains("spider.fbx") && !expected.contains("box_orphant_embedded_texture.fbx"));
    }
}

// The kill test does not reach inside one move; the hook makes the state of a move by hard link
// stopped after the link, with the file at both names.
TEST_F(OutputFolderTest, AMoveByHardLinkStoppedBetweenItsTwoStepsIsUndone)
{
    writeEarlierRun();
    const QMap<QString, QByteArray> before = snapshot(output());
    const MovesAsOn moves(FreeNameMove::HardLink);
    int caseNumber = 0;
    // Covers both directions of a move: an earlier file on its way out of the output folder, and a
    // new file on its way in.
    for (const QString& stopAt : {QString("moved aside spider.fbx"), QString("placed spider.fbx")}) {
        SCOPED_TRACE(stopAt.toStdString());
        RunModels next;
        ASSERT_TRUE(next.load({"spider.fbx"}, folder.filePath("next%1").arg(++caseNumber), 50));
        const QString text = errorTextOf([&]() {
            exportInto(next.models(), output(), [&](const QString& step) {
                if (step != stopAt)
                    return;
                const QString placed = output() + "/spider.fbx";
                // The hook is called after the move is complete, so the name the file came from is
                // linked again. After "moved aside" the file in previous/ gets its output name
                // back; after "placed" the new model gets its name in new/ back. Either way one
                // file then has two names.
                if (step.startsWith("moved aside"))
                    ASSERT_EQ(::link(QFile::encodeName(workFolderIn(output()) + "/previous/spider.fbx").constData(),
                                     QFile::encodeName(placed).constData()),
                              0);
                else
                    ASSERT_EQ(::link(QFile::encodeName(placed).constData(),
                                     QFile::encodeName(workFolderIn(output()) + "/new/spider.fbx").constData()),
                              0);
                // Stops the run with both names present, so that undoing has to cope with a name
                // that is taken by the very file it wants to move.
                throw Error("stopped between link and unlink");
            });
        });
        EXPECT_EQ(text, "stopped between link and unlink");
        expectEarlierRun(before);
    }
}

// Loop-mounted images of the file systems that refuse the no-replace rename, through FUSE.
TEST_F(OutputFolderTest, RunsIntoNtfsAndExfatThroughFuseWriteAndRunAgain)
{
    // Looks in the system folders directly, since the search path of a test run may leave out the
    // sbin ones.
    const auto tool = [](const QString& name) {
        return QStandardPaths::findExecutable(name, {"/usr/sbin", "/sbin", "/usr/bin", "/bin"});
    };
    if (::geteuid() != 0 || !QFileInfo::exists("/dev/fuse") || tool("mkfs.ntfs").isEmpty() || tool("ntfs-3g").isEmpty()
        || tool("mkfs.exfat").isEmpty() || tool("mount.exfat-fuse").isEmpty() || tool("losetup").isEmpty())
        GTEST_SKIP() << "needs root, /dev/fuse, ntfs-3g, exfat-fuse and exfatprogs to mount file system images";
    struct FileSystem
    {
        QString name;
        QStringList format;
    };
    // With -F mkfs.ntfs accepts a plain file in place of a device, and -f makes it format quickly.
    // The image's path is added as the last argument when the tool is run.
    for (const FileSystem& fileSystem : {FileSystem{"ntfs", {tool("mkfs.ntfs"), "-F", "-q", "-f"}},
                                         FileSystem{"exfat", {tool("mkfs.exfat")}}}) {
        SCOPED_TRACE(fileSystem.name.toStdString());
        const QString image = folder.filePath(fileSystem.name + ".img");
        const QString mountPoint = folder.filePath(fileSystem.name);
        QDir().mkpath(mountPoint);
        {
            QFile file(image);
            // The image has 64 * 1024 * 1024 = 67108864 bytes. The block around the file closes it
            // before the formatting tool opens the image.
            ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(64 * 1024 * 1024));
        }
        ASSERT_FALSE(run(fileSystem.format.first(), fileSystem.format.mid(1) + QStringList{image}).isEmpty());
        // exfat-fuse mounts block devices only.
        QString loopDevice;
        if (fileSystem.name == "exfat") {
            loopDevice = run(tool("losetup"), {"-f", "--show", image}).trimmed();
            ASSERT_FALSE(loopDevice.isEmpty());
        }
        // Declared before the unmount guard and therefore run after it, as guards end in reverse
        // order: the file system has to be unmounted before its loop device can be detached. For
        // ntfs the device name is empty and nothing is done.
        const auto detach = qScopeGuard([&]() {
            if (!loopDevice.isEmpty())
                run(tool("losetup"), {"-d", loopDevice});
        });
        const bool mounted = fileSystem.name == "ntfs"
                                 ? !run(tool("ntfs-3g"), {image, mountPoint}).isEmpty()
                                 : !run(tool("mount.exfat-fuse"), {loopDevice, mountPoint}).isEmpty();
        // Skipping returns from the test, so the file systems still to come are not tried either.
        // The guard above still runs and frees the loop device.
        if (!mounted)
            GTEST_SKIP() << "mounting through FUSE is not allowed here";
        const auto unmount = qScopeGuard([&]() { run(tool("umount"), {mountPoint}); });
        const QString output = mountPoint + "/out";
        // The first run writes two models into an empty folder, the second replaces one and
        // removes the other, and the third replaces a run of the same single model. The seeds 10,
        // 20 and 30 give spider.fbx the texture seeds 20, 30 and 40.
        for (int runNumber = 1; runNumber <= 3; ++runNumber) {
            RunModels models;
            ASSERT_TRUE(models.load(runNumber == 1 ? QStringList{"spider.fbx", "box_orphant_embedded_texture.fbx"}
                                                   : QStringList{"spider.fbx"},
                                    folder.filePath("%1-in%2").arg(fileSystem.name).arg(runNumber), runNumber * 10));
            EXPECT_EQ(errorTextOf([&]() { exportInto(models.models(), output); }), "no error");
            QStringList expected = ownFiles(output);
            expected.sort();
            EXPECT_EQ(filesBelow(output), expected);
            EXPECT_TRUE(expected.contains("spider.fbx"));
            EXPECT_EQ(expected.contains("box_orphant_embedded_texture.fbx"), runNumber == 1);
        }
    }
}

TEST_F(OutputFolderTest, AModelNameWithLineFeedsNeverListsTheUsersFilesItSpellsOut)
{
    writeFile(output() + "/notes.txt", "the user's notes");
    // Written into a list with one file per line, this name would read as three entries, "car",
    // "notes.txt" and "car.fbx", the second being the user's file.
    const QString name = "car\nnotes.txt\ncar.fbx";
    // The second run is the one at risk: it removes or replaces what the first one's manifest
    // lists, so a wrongly split name would cost the user notes.txt.
    for (int runNumber = 1; runNumber <= 2; ++runNumber) {
        SampleModel model;
        ASSERT_TRUE(model.load("spider.fbx", folder.filePath("in%1").arg(runNumber), runNumber * 10, name));
        EXPECT_EQ(errorTextOf([&]() { exportInto({model.model()}, output()); }), "no error");
        EXPECT_EQ(contentOf(output() + "/notes.txt"), "the user's notes");
        EXPECT_TRUE(QFileInfo::exists(output() + "/" + name));
    }
}

// A journal of this account as a killed run would leave it, naming thesis.txt as a file the run
// placed (with the identity of another file, as a stopped run's journal would) and a file
// outside as an earlier run's, with links planted in its work folder.
TEST_F(OutputFolderTest, AStoppedRunsJournalMovesNothingThatIsNotTheStoppedRunsOwn)
{
    const QString outside = folder.filePath("outside");
    const QString work = output() + "/.orvanta-work-AAAAAA";
    SwapJournal journal;
    journal.workFolderName = ".orvanta-work-AAAAAA";
    journal.state = SwapJournal::State::Swapping;
    journal.previousFiles = {"outside.txt"};
    // The identity is made up and does not come from the thesis.txt written below. The journal
    // thus matches the user's file by name only, which must not be enough for a run to take it
    // away.
    journal.newFiles = {{"thesis.txt", FileIdentity{12, QByteArray(32, 'x')}}};
    const auto link = [](const QString& target, const QString& name) { ASSERT_TRUE(QFile::link(target, name)); };
    const struct
    {
        const char* name;
        std::function<void()> plant;
        // The path the error has to begin with; empty when the run is expected to go ahead.
        QString refused;
    } cases[] = {
        {"links for new/ and previous/",
         [&]() {
             QDir().mkpath(work);
             link(outside + "/new", work + "/new");
             link(outside + "/previous", work + "/previous");
         },
         work + "/new"},
        {"a link for the work folder", [&]() { link(outside, work); }, work},
        {"a link in previous/",
         [&]() {
             QDir().mkpath(work + "/new");
             QDir().mkpath(work + "/previous");
             link(outside + "/previous/outside.txt", work + "/previous/outside.txt");
         },
         work + "/previous/outside.txt"},
        {"a real new/ folder",
         [&]() {
             // The folders are real but empty, so previous/ has no outside.txt to put back. The
             // run has to finish undoing, leave thesis.txt alone and then export normally.
             QDir().mkpath(work + "/new");
             QDir().mkpath(work + "/previous");
         },
         QString()},
    };
    int caseNumber = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(output()).removeRecursively();
        QDir(outside).removeRecursively();
        writeFile(output() + "/thesis.txt", "the user's thesis");
        // Written with this account's own key, so the journal is accepted as genuine. A refusal in
        // these cases then comes from the links and not from a doubtful record.
        RunRecords(AccountKey::ofThisAccount()).write(output() + "/" + SwapJournal::fileName, journal.text());
        writeFile(outside + "/previous/outside.txt", "an outside file");
        QDir().mkpath(outside + "/new");
        // Called once the outside folder and the journal exist, and before both snapshots, so that
        // the planted links are part of what has to stay unchanged.
        c.plant();
        const QMap<QString, QByteArray> outsideBefore = snapshot(outside);
        const QMap<QString, QByteArray> before = snapshot(output());
        RunModels next;
        ASSERT_TRUE(next.load({"spider.fbx"}, folder.filePath("next%1").arg(++caseNumber), 50));
        const QString text = errorTextOf([&]() { exportInto(next.models(), output()); });
        if (c.refused.isEmpty()) {
            EXPECT_EQ(text, "no error");
        } else {
            EXPECT_TRUE(text.startsWith(c.refused + ": ") && text.contains("nothing was moved")) << text.toStdString();
            expectEarlierRun(before);
        }
        EXPECT_EQ(contentOf(output() + "/thesis.txt"), "the user's thesis");
        EXPECT_TRUE(snapshot(outside) == outsideBefore);
    }
}

TEST_F(OutputFolderTest, AnOutputChangedSinceOrListedByAnEarlierVersionIsTheUsers)
{
    // An output of the earlier run that the user changed is the user's now.
    writeEarlierRun();
    // Appending keeps the name and the file but changes its content, so it no longer matches what
    // the earlier run recorded.
    QFile model(output() + "/spider.fbx");
    ASSERT_TRUE(model.open(QIODevice::Append));
    model.write("the user's change");
    model.close();
    const QMap<QString, QByteArray> before = snapshot(output());
    RunModels next;
    ASSERT_TRUE(next.load({"spider.fbx"}, folder.filePath("changed"), 50));
    EXPECT_EQ(errorTextOf([&]() { exportInto(next.models(), output()); }), notWrittenByRun(output() + "/spider.fbx"));
    expectEarlierRun(before);

    // An earlier version's manifest is no record of this account's runs, nor what it lists.
    QDir(output()).removeRecursively();
    writeEarlierRun();
    QFile::remove(output() + "/" + RunManifest::fileName);
    writeFile(output() + "/" + RunManifest::fileName,
              "# Orvanta run: the files below are replaced or removed by the next run\nspider.fbx\n");
    const QMap<QString, QByteArray> earlierVersion = snapshot(output());
    EXPECT_EQ(errorTextOf([&]() { exportInto(next.models(), output()); }),
              notWrittenByRun(output() + "/" + RunManifest::fileName));
    EXPECT_EQ(snapshot(output()), earlierVersion);
    QFile::remove(output() + "/" + RunManifest::fileName);
    // With the manifest gone, nothing vouches for spider.fbx any more, so the run now stops at the
    // model, although it is unchanged since the earlier run wrote it.
    EXPECT_EQ(errorTextOf([&]() { exportInto(next.models(), output()); }), notWrittenByRun(output() + "/spider.fbx"));
}

TEST_F(OutputFolderTest, ASecondRunIntoTheFolderIsRefusedWhileTheFirstWrites)
{
    for (const bool earlierRun : {true, false}) {
        SCOPED_TRACE(earlierRun ? "over an earlier run" : "into a folder that does not exist yet");
        QDir(output()).removeRecursively();
        if (earlierRun)
            writeEarlierRun();
        RunModels first;
        RunModels second;
        ASSERT_TRUE(first.load({"spider.fbx"}, folder.filePath("first%1").arg(earlierRun), 50));
        ASSERT_TRUE(second.load({"spider.fbx"}, folder.filePath("second%1").arg(earlierRun), 60));
        // Into a new folder, both look before the first one has created it.
        std::optional<TextureExportPlan> secondPlan;
        // Both plans are constructed while the folder is still missing, so neither constructor can
        // notice the other run. The refusal then has to come from exportPacked, once the first run
        // is writing.
        if (!earlierRun)
            secondPlan.emplace(ExportSettings{output(), "png", 100, 2, false}, second.models());
        const PackedRun secondRun(second.models());
        QString secondText;
        const QString firstText = errorTextOf([&]() {
            exportInto(first.models(), output(), [&](const QString& step) {
                // By this step the first run is at work in the folder, and it stays so until the
                // hook returns.
                if (step != "staging")
                    return;
                // The second run's error is caught inside the hook. If it escaped, it would pass
                // through the first run and make that one fail too.
                secondText = errorTextOf([&]() {
                    if (earlierRun)
                        secondPlan.emplace(ExportSettings{output(), "png", 100, 2, false}, second.models());
                    secondPlan->exportPacked(secondRun.sheets);
                });
            });
        });
        EXPECT_EQ(secondText, "Another run is writing into " + output() + "; wait until it has ended.");
        EXPECT_EQ(firstText, "no error");
        // Destroys the refused plan before the folder is examined, so that the check also covers
        // its cleanup: it must not take away anything the first run wrote.
        secondPlan.reset();
        QStringList expected = ownFiles(output());
        expected.sort();
        EXPECT_EQ(filesBelow(output()), expected);
        EXPECT_TRUE(expected.contains("spider.fbx"));
    }
}

TEST_F(OutputFolderTest, WhatAStoppedOrFailedRunMadeItselfIsGoneAfterwards)
{
    // A run killed before writing its journal leaves its work folder so.
    writeEarlierRun();
    const QString orphan = output() + "/.orvanta-work-Zz9Zz9";
    // Empty folders only and no journal, which is all a run leaves when it is killed this early. A
    // work folder that holds a file is another matter, tested further below.
    for (const QString part : {"/new/textures", "/previous/textures"})
        QDir().mkpath(orphan + part);
    RunModels next;
    ASSERT_TRUE(next.load({"spider.fbx"}, folder.filePath("next"), 50));
    EXPECT_EQ(errorTextOf([&]() { exportInto(next.models(), output()); }), "no error");
    EXPECT_FALSE(QFileInfo::exists(orphan));

    // A failed first run takes away the folders it created, and only those.
    const QString made = folder.filePath("made");
    QDir().mkpath(made);
    int caseNumber = 0;
    // One failure comes early, while files are still being prepared, and one late, after the model
    // has already taken its place.
    for (const QString& failAt : {QString("staging"), QString("placed spider.fbx")}) {
        // In the first case neither fresh nor fresh/out exists, and both have to be gone again
        // afterwards. In the second the folder was there before the run, so it has to remain,
        // empty.
        for (const QString& output : {folder.filePath("fresh/out"), made}) {
            SCOPED_TRACE((failAt + " in " + output).toStdString());
            RunModels failing;
            ASSERT_TRUE(failing.load({"spider.fbx"}, folder.filePath("failing%1").arg(++caseNumber), 50));
            const QString text = errorTextOf([&]() {
                exportInto(failing.models(), output, [&](const QString& step) {
                    if (step == failAt)
                        throw Error("injected failure");
                });
            });
            EXPECT_EQ(text, "injected failure");
            EXPECT_FALSE(QFileInfo::exists(folder.filePath("fresh")));
            EXPECT_TRUE(QFileInfo(made).isDir() && QDir(made).isEmpty());
        }
    }
}

// Every planted record and look-alike that a user's file was once lost to, as it was found, and
// records sealed with another key. Those in the run's way are refused by name with the folder
// left exactly as it was; beside the others the run writes and leaves every user file as it was.
TEST_F(OutputFolderTest, PlantedRecordsAndLookAlikesNeverCostTheUserAFile)
{
    const QString manifest = RunManifest::fileName;
    const QString journalName = SwapJournal::fileName;
    const QString work = RunRecords::workFolderPrefix + "abc123";
    QTemporaryDir otherAccount;
    const RunRecords ours(AccountKey::ofThisAccount());
    const auto path = [&](const QString& file) { return output() + "/" + file; };
    // Only valid once the file has been written, since value() throws when there is no identity.
    const auto identityOf = [&](const QString& file) { return FileIdentity::of(path(file)).value(); };
    // While home exists, the account key comes from the other data home, so the text is sealed
    // with a key that this account's runs do not use. When the function returns, home ends and the
    // run under test is back on its own key.
    const auto sealedByAnotherKey = [&](const QByteArray& text) {
        const OtherDataHome home(otherAccount.path());
        return AccountKey::ofThisAccount().sealed(text);
    };
    // Gives the plain text without a seal. Written as it is, it stands for a planted journal; the
    // case of another key passes it through sealedByAnotherKey first.
    const auto journalText = [&](SwapJournal::State state, const QStringList& previous,
                                 const QList<RunManifest::Entry>& placed) {
        SwapJournal journal;
        journal.workFolderName = work;
        journal.state = state;
        journal.previousFiles = previous;
        journal.newFiles = placed;
        return journal.text();
    };
    const auto emptyWorkFolder = [&]() {
        QDir().mkpath(path(work + "/new"));
        QDir().mkpath(path(work + "/previous"));
    };
    const struct
    {
        const char* name;
        // A function and not ready-made content, because the folder is emptied and the user's
        // files are written anew for each case, and some plants need the identity of notes.txt as
        // it is then.
        std::function<void()> plant;
        // Relative to the output folder; none when the run goes ahead.
        QString refused;
    } cases[] = {
        {"a planted manifest line for an empty file",
         [&]() { writeFile(path(manifest), RunManifest::text({{"empty.txt", FileIdentity::ofContent({})}})); },
         manifest},
        {"a planted manifest line with a user file's true size and hash",
         [&]() { writeFile(path(manifest), RunManifest::text({{"notes.txt", identityOf("notes.txt")}})); }, manifest},
        {"an earlier version's manifest naming a user file",
         [&]() {
             writeFile(path(manifest), "# Orvanta run: the files below are replaced or removed by the next run\n"
                                       "notes.txt\n");
         },
         manifest},
        {"a manifest sealed with another key",
         [&]() {
             writeFile(path(manifest), sealedByAnotherKey(RunManifest::text({{"notes.txt", identityOf("notes.txt")}})));
         },
         manifest},
        {"a planted journal beside an empty work folder, taking a user file back",
         [&]() {
             emptyWorkFolder();
             writeFile(path(journalName),
                       journalText(SwapJournal::State::Swapping, {}, {{"notes.txt", identityOf("notes.txt")}}));
         },
         journalName},
        {"a planted journal putting back a file no run wrote",
         [&]() {
             emptyWorkFolder();
             writeFile(path(work + "/previous/planted.txt"), "planted");
             writeFile(path(journalName), journalText(SwapJournal::State::Swapping, {"planted.txt"}, {}));
         },
         journalName},
        {"a journal sealed with another key",
         [&]() {
             emptyWorkFolder();
             writeFile(path(journalName),
                       sealedByAnotherKey(
                           journalText(SwapJournal::State::Swapping, {}, {{"notes.txt", identityOf("notes.txt")}})));
         },
         journalName},
        {"a look-alike work folder holding a user file, with a planted journal",
         [&]() {
             writeFile(path(work + "/new/mine.txt"), "the user's own");
             writeFile(path(journalName), journalText(SwapJournal::State::Staging, {}, {}));
         },
         journalName},
        {"a look-alike work folder holding a user file", [&]() { writeFile(path(work + "/new/mine.txt"), "the user's own"); },
         QString()},
        {"a look-alike work folder holding a user file, marked with another key",
         [&]() {
             writeFile(path(work + "/new/mine.txt"), "the user's own");
             // Created after the user's file is written and kept until the function ends, so the
             // mark on the work folder is made with the other key.
             const OtherDataHome home(otherAccount.path());
             RunRecords(AccountKey::ofThisAccount()).markWorkFolder(path(work));
         },
         QString()},
        {"a manifest of this account naming a user file by another file's identity",
         [&]() {
             // Sealed with this account's key and so believed, but the identity recorded is that
             // of the content "other". notes.txt does not match it and has to be kept when the run
             // replaces what the manifest lists.
             ours.write(path(manifest), RunManifest::text({{"notes.txt", FileIdentity::ofContent("other")}}));
         },
         QString()},
    };
    int caseNumber = 0;
    int refusals = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(output()).removeRecursively();
        writeFile(path("notes.txt"), "the user's notes");
        writeFile(path("empty.txt"), QByteArray());
        c.plant();
        const QMap<QString, QByteArray> before = snapshot(output());
        RunModels run;
        ASSERT_TRUE(run.load({"spider.fbx"}, folder.filePath("in%1").arg(++caseNumber), 1));
        const QString text = errorTextOf([&]() { exportInto(run.models(), output()); });
        const QMap<QString, QByteArray> after = snapshot(output());
        if (!c.refused.isEmpty()) {
            ++refusals;
            EXPECT_EQ(text, notWrittenByRun(path(c.refused)));
            EXPECT_TRUE(after == before);
            continue;
        }
        EXPECT_EQ(text, "no error");
        EXPECT_TRUE(ownFiles(output()).contains("spider.fbx"));
        // Walks over what was there before the run, so files the run added do not matter here. An
        // entry that has disappeared is compared as "gone", which shows in the failure message.
        for (auto entry = before.cbegin(); entry != before.cend(); ++entry) {
            // This account's own manifest is replaced.
            if (entry.key() != manifest) {
                EXPECT_EQ(after.value(entry.key(), "gone"), entry.value()) << entry.key().toStdString();
            }
        }
    }
    std::cout << "[ figures  ] " << std::size(cases) << " planted cases, " << refusals
              << " refused by name, every user file byte-identical in each" << std::endl;
}

// Runs only as the child of the tests below, which run as the superuser: acts as another account.
TEST(OutputFolderChild, actsAsAnotherAccount)
{
    if (qEnvironmentVariableIsEmpty(otherAccountAction))
        GTEST_SKIP() << "runs only as the child of the tests of two accounts";
    const QString shared = qEnvironmentVariable(otherAccountFolder);
    // The order matters: supplementary groups and the group id can be changed only while the
    // process is still the superuser, so the user id goes last. After that there is no way back,
    // which is why this happens in a child process.
    ASSERT_EQ(::setgroups(0, nullptr), 0);
    ASSERT_EQ(::setgid(otherAccount), 0);
    ASSERT_EQ(::setuid(otherAccount), 0);
    if (qEnvironmentVariable(otherAccountAction) == "plant") {
        // A manifest that this account's own runs would believe, naming the other account's file.
        RunRecords(AccountKey::ofThisAccount())
            .write(shared + "/" + RunManifest::fileName,
                   RunManifest::text({{"notes.txt", FileIdentity::of(shared + "/notes.txt").value()}}));
        // The sticky bit keeps it from removing the file itself.
        EXPECT_NE(::unlink(QFile::encodeName(shared + "/notes.txt").constData()), 0);
    } else {
        // Only tries to take the lock and prints the resulting error text after the marker, for
        // the parent to read. The lock, if it were granted, would be released again at once.
        std::cout << otherAccountResult
                  << errorTextOf([&]() { OutputFolderLock lock(shared); }).toUtf8().constData() << std::endl;
    }
}

// Two real accounts share a folder whose sticky bit keeps them from removing each other's files.
class SharedFolderTest : public OutputFolderTest
{
protected:
    void SetUp() override
    {
        // Skipping in SetUp keeps the test body from running at all.
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs the superuser to act as two accounts (itself and nobody) in one sticky folder";
        // Qt creates temporary folders for their owner alone. The other account has to be able to
        // pass through this one to reach the folders inside.
        ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
        ASSERT_TRUE(QDir().mkpath(shared()));
        // Everyone may create files here, but with the sticky bit only a file's owner, the
        // folder's owner or the superuser may remove or rename it. The mode is set separately
        // because the umask would reduce it at creation.
        ASSERT_EQ(::chmod(QFile::encodeName(shared()).constData(), 01777), 0);
        ASSERT_TRUE(QDir().mkpath(otherData()));
        // The other account has to own its data folder to be able to create its own key there.
        ASSERT_EQ(::chown(QFile::encodeName(otherData()).constData(), otherAccount, otherAccount), 0);
    }

    QString shared() const { return folder.filePath("shared"); }
    QString otherData() const { return folder.filePath("other-data"); }

    // The other account's standard output.
    QByteArray asOtherAccount(const QString& action)
    {
        // The child starts as the superuser and gives up its rights itself. Its environment points
        // to the other data folder, so the key it uses is not that of this process.
        QProcess child;
        QProcessEnvironment environment = TestDataHome::environmentFor(otherData());
        environment.insert(otherAccountAction, action);
        environment.insert(otherAccountFolder, shared());
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=OutputFolderChild.actsAsAnotherAccount"});
        EXPECT_TRUE(child.waitForFinished(60000));
        const QByteArray output = child.readAllStandardOutput();
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        // A failed assertion in the child only shows as a nonzero exit code, so its output is
        // passed on to explain what went wrong.
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString() << child.readAllStandardError().toStdString();
        return output;
    }
};

TEST_F(SharedFolderTest, AnotherAccountsRecordInASharedStickyFolderCostsTheOwnerNothing)
{
    writeFile(shared() + "/notes.txt", "the owner's notes");
    asOtherAccount("plant");
    const QString planted = shared() + "/" + RunManifest::fileName;
    // Without the planted manifest the checks below would say nothing about another account's
    // record.
    ASSERT_TRUE(QFileInfo::exists(planted));
    const QMap<QString, QByteArray> before = snapshot(shared());
    RunModels run;
    ASSERT_TRUE(run.load({"spider.fbx"}, folder.filePath("in"), 1));
    // This process is the superuser and could replace the file despite its owner, so the refusal
    // has to come from the run's own check of the record and not from file permissions.
    EXPECT_EQ(errorTextOf([&]() { exportInto(run.models(), shared()); }), notWrittenByRun(planted));
    EXPECT_TRUE(snapshot(shared()) == before);
}

TEST_F(SharedFolderTest, ALockFileOfAnotherAccountNamesWhoseItIsAndWhatToDo)
{
    // As a stopped run of this account leaves it.
    const QString lock = shared() + "/" + OutputFolderLock::fileName;
    writeFile(lock, QByteArray());
    // Only the owner may open the file, so the other account cannot take the lock and has to tell
    // from the file's owner whom to name.
    ASSERT_EQ(::chmod(QFile::encodeName(lock).constData(), 0600), 0);
    const QByteArray output = asOtherAccount("lock");
    const qsizetype at = output.indexOf(otherAccountResult);
    ASSERT_GE(at, 0) << output.toStdString();
    // Takes what follows the marker up to the next line feed, which leaves out the lines the test
    // framework prints after it.
    EXPECT_EQ(QString::fromUtf8(output.mid(at + qstrlen(otherAccountResult)).split('\n').first()),
              lock + ": The lock file belongs to the account root: a run of root is writing into this folder, or "
                     "was stopped. Choose another output folder, or ask root to remove the lock file when no run of "
                     "theirs is under way.");
}

// The user changes an earlier output while the run writes: the step hook changes it where the
// user's edit would land at that moment.
TEST_F(OutputFolderTest, AnEarlierOutputChangedWhileTheRunWritesIsKeptAndNothingIsReplaced)
{
    const QString model = output() + "/spider.fbx";
    // Where the earlier model waits once it was moved aside.
    const auto appendAside = [&]() {
        // Valid only while a run is under way, as the path is looked up in its work folder.
        // Appending by name reaches the same file that a program would still hold open from before
        // the move, since moving a file does not change what an open descriptor refers to.
        const QString aside = workFolderIn(output()) + "/previous/spider.fbx";
        QFile file(aside);
        EXPECT_TRUE(file.open(QIODevice::Append));
        file.write("the user's edit");
        return aside;
    };
    const struct
    {
        const char* name;
        // The step at which the edit is made: "staging" comes before the earlier model is moved,
        // the other two after it.
        QString step;
        // Answers the path of the edited file at that moment.
        std::function<QString()> edit;
    } cases[] = {
        {"overwritten in place while the textures are written", "staging",
         [&]() {
             // Keeps the file itself and changes only its content, whereas the next case puts a
             // different file at the name. The run has to notice both.
             writeFile(model, "the user's edit");
             return model;
         }},
        {"saved by an editor, a new file renamed over it, while the textures are written", "staging",
         [&]() {
             writeFile(output() + "/.spider.fbx.swp", "the user's edit");
             EXPECT_EQ(::rename(QFile::encodeName(output() + "/.spider.fbx.swp").constData(),
                                QFile::encodeName(model).constData()),
                       0);
             return model;
         }},
        {"written through a descriptor opened before it was moved aside", "moved aside spider.fbx", appendAside},
        {"written so, once the new model took its name", "placed spider.fbx", appendAside},
    };
    int caseNumber = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(output()).removeRecursively();
        writeEarlierRun();
        // Starts as the earlier run's state; the hook then replaces the one entry the user edited.
        // At the end the folder has to hold the edit together with everything else of the earlier
        // run.
        QMap<QString, QByteArray> expected = snapshot(output());
        RunModels next;
        ASSERT_TRUE(next.load({"spider.fbx"}, folder.filePath("next%1").arg(++caseNumber), 50));
        const QString text = errorTextOf([&]() {
            exportInto(next.models(), output(), [&](const QString& step) {
                // The content is read at once, while the file is at the path that edit returned;
                // undoing the run moves it back later. In the two append cases this is the earlier
                // model's bytes followed by the edit.
                if (step == c.step)
                    expected["spider.fbx"] = contentOf(c.edit());
            });
        });
        EXPECT_EQ(text, model + ": The file was changed while the run was writing; nothing was replaced.");
        EXPECT_EQ(snapshot(output()).keys(), expected.keys());
        EXPECT_TRUE(snapshot(output()) == expected);
    }
}

} // namespace

/*
 * Runs the scanner over small trees built in a temporary folder and compares the order, filters,
 * status texts and abort behaviour with fixed expectations. Tests create their files first, then
 * set up a scanner and scan, mostly comparing paths relative to the root so that the random folder
 * name drops out. Two stub listeners stand in for the user interface: one records texts, the other
 * gives a constant abort answer.
 */
#include "DirectoryScanner.h"

#include "IAbortCheck.h"
#include "IStatusListener.h"
#include "LogCapture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class Texts : public IStatusListener
{
public:
    void statusMessage(const QString& text) override { received.append(text); }
    QStringList received;
};

class FixedAbort : public IAbortCheck
{
public:
    explicit FixedAbort(int state) : m_state(state) {}
    int isAborted() const override { return m_state; }

private:
    int m_state;
};

class DirectoryScannerTest : public ::testing::Test
{
protected:
    // Creates empty files together with their parent folders. A failed ASSERT leaves only this
    // helper, not the calling test, but the test is still marked as failed.
    void makeFiles(const QStringList& relativePaths)
    {
        for (const QString& relative : relativePaths) {
            const QString path = m_dir.filePath(relative);
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        }
    }
    QString root() const { return m_dir.path(); }
    // Paths relative to the root, in the scanner's order.
    QStringList relativeScan(const DirectoryScanner& scanner) const
    {
        QStringList result;
        for (const QFileInfo& info : scanner.scan(root()))
            result.append(QDir(root()).relativeFilePath(info.absoluteFilePath()));
        return result;
    }

    QTemporaryDir m_dir;
};

TEST_F(DirectoryScannerTest, ordersDepthFirstByNameIgnoringCaseWithExactTiebreak)
{
    // The names differ only by case in places, so this needs a case-sensitive file system. In "c"
    // the files e.txt and z.txt come before the sub-folder d, although "d" sorts before "e";
    // folder "C" precedes "c" by the same tiebreak as the files.
    makeFiles({"b.txt", "A.txt", "a.txt", "c/z.txt", "C/y.txt", "B/x.txt", "c/d/w.txt", "c/e.txt"});
    // A folder's files before its sub-folders; "A" before "a" breaks the tie.
    const QStringList expected = {"A.txt", "a.txt", "b.txt", "B/x.txt", "C/y.txt", "c/e.txt", "c/z.txt", "c/d/w.txt"};
    const QStringList got = relativeScan(DirectoryScanner());
    EXPECT_EQ(got, expected) << got.join(',').toStdString();
    // A second scan must repeat the order exactly, so it cannot depend on how the file system
    // lists entries.
    EXPECT_EQ(relativeScan(DirectoryScanner()), got);
}

TEST_F(DirectoryScannerTest, fileSetEqualsFind)
{
    makeFiles({"1.png", "sub/2.png", "sub/deeper/3.jpg", "other/4", "other/5.PNG", ".hidden/6.png", "sub/.7.png"});
    QProcess find;
    find.start(QStringLiteral("find"), {root(), QStringLiteral("-type"), QStringLiteral("f")});
    ASSERT_TRUE(find.waitForFinished());
    QStringList expected = QString::fromUtf8(find.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // find also lists dot files and the contents of dot folders, so the scanner has to include
    // hidden entries for the two sets to match.
    DirectoryScanner hidden;
    hidden.setIncludeHidden(true);
    QStringList got = hidden.filePaths(root());
    // find promises no order, so both lists are sorted and only the set is compared.
    expected.sort();
    got.sort();
    EXPECT_EQ(got, expected);
}

TEST_F(DirectoryScannerTest, patternAndFolderRules)
{
    // The file "png" has no extension and "b.png.bak" ends in another one, so neither may match
    // the extension "png". ".hid/f.png" is expected in no case because hidden entries stay off.
    makeFiles({"A.PNG", "x/y/b.png", "png", "b.png.bak", "build/c.png", "Build/d.png", "x/BUILD/e.png",
               ".hid/f.png", "g.jpg"});
    const struct
    {
        const char* name;
        QStringList extensions;
        QStringList excludeWildcards;
        QStringList excludedFolders;
        QStringList expected;
    } cases[] = {
        {"no patterns takes all", {}, {}, {},
         {"A.PNG", "b.png.bak", "build/c.png", "Build/d.png", "g.jpg", "png", "x/BUILD/e.png", "x/y/b.png"}},
        {"extension ignores case and depth", {"png"}, {}, {},
         {"A.PNG", "build/c.png", "Build/d.png", "x/BUILD/e.png", "x/y/b.png"}},
        {"folder name is case-sensitive", {"png"}, {}, {"Build"},
         {"A.PNG", "build/c.png", "x/BUILD/e.png", "x/y/b.png"}},
        {"exclude wildcard ignores case", {"png"}, {"*/build/*"}, {}, {"A.PNG", "x/y/b.png"}},
        {"two extensions", {"jpg", "bak"}, {}, {}, {"b.png.bak", "g.jpg"}},
    };
    for (const auto& c : cases) {
        DirectoryScanner scanner;
        scanner.setFileExtensions(c.extensions);
        scanner.setExcludeWildcards(c.excludeWildcards);
        scanner.setExcludedFolderNames(c.excludedFolders);
        QStringList got = relativeScan(scanner);
        // Order has its own test. Sorting both sides the same way lets the table list its paths
        // without regard to folder depth.
        got.sort(Qt::CaseInsensitive);
        QStringList expected = c.expected;
        expected.sort(Qt::CaseInsensitive);
        EXPECT_EQ(got, expected) << c.name << ": " << got.join(',').toStdString();
    }
}

TEST_F(DirectoryScannerTest, excludedFilesStillEnterTheirFolderAndAnnounceIt)
{
    makeFiles({"build/c.png", ".hid/f.png"});
    Texts texts;
    DirectoryScanner scanner;
    // The wildcard rejects files by path, while an excluded folder name keeps the scanner out of
    // the folder. So "build" is still entered and announced, which makes two texts: the root and
    // "build". The hidden folder adds none.
    scanner.setExcludeWildcards({"*/build/*"});
    scanner.setStatusListener(&texts);
    EXPECT_TRUE(scanner.scan(root()).isEmpty());
    // This has to be an ASSERT, since the next line reads the second element.
    ASSERT_EQ(texts.received.size(), 2);
    EXPECT_TRUE(texts.received[1].endsWith(QStringLiteral("/build'"))) << texts.received[1].toStdString();
}

TEST(DirectoryScannerStatus, longPathsKeepTheirLast40Characters)
{
    // One slash and 39 letters make 40 characters, the longest path shown whole. The next string
    // has 41, so its leading slash is dropped and the text shows "...b" followed by the 39
    // letters.
    const QString forty = QStringLiteral("/").repeated(1) + QStringLiteral("a").repeated(39);
    const QString fortyOne = QStringLiteral("/b") + QStringLiteral("a").repeated(39);
    EXPECT_EQ(DirectoryScanner::statusText(forty), QStringLiteral("Scanning directory '%1'").arg(forty));
    EXPECT_EQ(DirectoryScanner::statusText(fortyOne),
              QStringLiteral("Scanning directory '...%1'").arg(fortyOne.right(40)));
}

TEST_F(DirectoryScannerTest, abortBeforeStartGivesNothingAndNoText)
{
    makeFiles({"a.txt"});
    // The abort is already set at the first question, so not even the root folder may be
    // announced.
    FixedAbort abort(1);
    Texts texts;
    DirectoryScanner scanner;
    scanner.setAbortCheck(&abort);
    scanner.setStatusListener(&texts);
    EXPECT_TRUE(scanner.scan(root()).isEmpty());
    EXPECT_TRUE(texts.received.isEmpty());
}

TEST_F(DirectoryScannerTest, relativeRootGivesRelativePathsAndAbsoluteInfos)
{
    makeFiles({"sub/a.txt"});
    // The current directory belongs to the whole process. It is put back before the checks,
    // because a failing ASSERT would leave the test early and later tests would run in the wrong
    // folder.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(root()));
    const QStringList paths = DirectoryScanner().filePaths(QStringLiteral("sub"));
    const QList<QFileInfo> infos = DirectoryScanner().scan(QStringLiteral("sub"));
    QDir::setCurrent(previous);
    EXPECT_EQ(paths, QStringList{"sub/a.txt"});
    ASSERT_EQ(infos.size(), 1);
    // This is evaluated after the directory was changed back. An info holding only "sub/a.txt"
    // would now resolve against the wrong folder.
    EXPECT_EQ(infos[0].absoluteFilePath(), root() + QStringLiteral("/sub/a.txt"));
}

TEST_F(DirectoryScannerTest, linkCycleEnds)
{
    makeFiles({"a/b/file.txt"});
    // The link inside a/b points back to its ancestor "a". A scanner that followed it without a
    // check would find the file again as a/b/loop/b/file.txt, and so on.
    ASSERT_TRUE(QFile::link(m_dir.filePath("a"), m_dir.filePath("a/b/loop")));
    const QStringList got = relativeScan(DirectoryScanner());
    EXPECT_EQ(got, QStringList{"a/b/file.txt"});
    const QStringList folders = DirectoryScanner().subFolderPathsRecursive(root());
    // Only an upper bound is set: the link itself may be listed beside "a" and "a/b", but the list
    // must not grow with each round of the cycle.
    EXPECT_LE(folders.size(), 4) << folders.join(',').toStdString();
}

TEST_F(DirectoryScannerTest, missingFolderGivesNothing)
{
    EXPECT_TRUE(DirectoryScanner().scan(m_dir.filePath("missing")).isEmpty());
    EXPECT_TRUE(DirectoryScanner().filePaths(m_dir.filePath("missing")).isEmpty());
}

TEST_F(DirectoryScannerTest, oneLevelListingsForRemoval)
{
    makeFiles({".h", "f", "d/x"});
    // A folder can be removed only when it is empty, so a listing for removal has to show hidden
    // files too. "d/x" must not appear, as each listing covers one level.
    DirectoryScanner scanner;
    scanner.setIncludeHidden(true);
    QStringList names;
    for (const QFileInfo& info : scanner.files(QDir(root())))
        names.append(info.fileName());
    EXPECT_EQ(names, (QStringList{".h", "f"}));
    ASSERT_EQ(scanner.subFolders(QDir(root())).size(), 1);
}

TEST_F(DirectoryScannerTest, findFileRecursiveMatchesAtComponentBoundary)
{
    // "x/data.png" also ends in "a.png", so a plain suffix comparison would return it for "a.png".
    // The match has to start right after a slash, which also rules out "ex/b.png" within
    // "z/tex/b.png".
    makeFiles({"x/data.png", "y/a.png", "z/tex/b.png"});
    const struct
    {
        const char* name;
        const char* expected;
    } cases[] = {
        {"a.png", "y/a.png"},
        {"data.png", "x/data.png"},
        {"ata.png", ""},
        {"tex/b.png", "z/tex/b.png"},
        {"ex/b.png", ""},
        {"missing.png", ""},
    };
    for (const auto& c : cases) {
        // An empty expectation stands for "not found" and becomes a null string, which QString
        // compares as equal to an empty one.
        const QString expected = *c.expected ? m_dir.filePath(c.expected) : QString();
        EXPECT_EQ(DirectoryScanner::findFileRecursive(root(), c.name), expected) << c.name;
    }
    // A missing root is an ordinary "not found": the result is empty and nothing may be logged.
    const QString logged = loggedMessage(
        [&] { EXPECT_TRUE(DirectoryScanner::findFileRecursive(m_dir.filePath("none"), "a.png").isEmpty()); });
    EXPECT_TRUE(logged.isEmpty()) << logged.toStdString();
}

} // namespace

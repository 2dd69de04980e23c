#include "Error.h"
#include "FileSizeLimit.h"
#include "FileTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

class FileToolsTest : public testing::Test
{
protected:
    QString path(const QString& relative) const { return m_dir.filePath(relative); }

    void write(const QString& relative, const QByteArray& data = "x") const
    {
        FileTools::writeFile(path(relative), data);
    }

    void link(const QString& target, const QString& relative) const
    {
        ASSERT_TRUE(QFile::link(target, path(relative)));
    }

    // The error text a call throws, or "no error".
    template <typename Call>
    static QString errorOf(Call call)
    {
        try {
            call();
        } catch (const Error& e) {
            EXPECT_TRUE(e.file().isNull());
            EXPECT_EQ(e.line(), -1);
            return e.message();
        }
        return QStringLiteral("no error");
    }

    QTemporaryDir m_dir;
};

TEST_F(FileToolsTest, readFileReturnsTheBytesOrNamesPathAndReason)
{
    write("crlf.txt", "a\r\nb");
    EXPECT_EQ(FileTools::readFile(path("crlf.txt")), "a\r\nb");
    EXPECT_EQ(FileTools::readFile(path("crlf.txt"), true), "a\nb");
    write("empty.txt", "");
    EXPECT_EQ(FileTools::readFile(path("empty.txt")), "");
    EXPECT_EQ(errorOf([&] { FileTools::readFile(path("missing.txt")); }),
              "Failed to load " + path("missing.txt") + ": No such file or directory");
    EXPECT_EQ(errorOf([&] { FileTools::readFile(m_dir.path()); }).left(15), "Failed to load ");
}

TEST_F(FileToolsTest, writeFileCreatesFoldersAndReplacesContent)
{
    write("a/b/c.bin", "long old content");
    write("a/b/c.bin", "new");
    EXPECT_EQ(FileTools::readFile(path("a/b/c.bin")), "new");
}

TEST_F(FileToolsTest, writeFileReportsEveryFailure)
{
    write("blocker", "file in the way");
    EXPECT_EQ(errorOf([&] { FileTools::writeFile(path("blocker/sub/f.txt"), "x"); }).left(16), "Failed to write ");
    EXPECT_EQ(errorOf([&] { FileTools::writeFile("/dev/full", "bytes"); }),
              "Failed to write /dev/full: No space left on device");
    EXPECT_EQ(errorOf([&] { FileTools::writeFile("/dev/full", QByteArray(1 << 20, 'x')); }).left(25),
              "Failed to write /dev/full");
}

TEST_F(FileToolsTest, writeFileAtomicKeepsTheOldContentOnFailure)
{
    FileTools::writeFileAtomic(path("new/f.txt"), "first");
    FileTools::writeFileAtomic(path("new/f.txt"), "second");
    EXPECT_EQ(FileTools::readFile(path("new/f.txt")), "second");
    // Small enough to sit in a write buffer until commit, and large enough to be written at once.
    for (const qsizetype size : {100, 100000}) {
        QString error;
        {
            FileSizeLimit limit;
            error = errorOf([&] { FileTools::writeFileAtomic(path("new/f.txt"), QByteArray(size, 'x')); });
        }
        EXPECT_EQ(error, "Failed to write " + path("new/f.txt") + ": File too large") << size;
        EXPECT_EQ(FileTools::readFile(path("new/f.txt")), "second") << size;
        EXPECT_EQ(QDir(path("new")).entryList(QDir::Files | QDir::Hidden), QStringList({"f.txt"}));
    }
}

TEST_F(FileToolsTest, writeFileReportsAShortWrite)
{
    QString error;
    {
        FileSizeLimit limit;
        error = errorOf([&] { FileTools::writeFile(path("short.bin"), QByteArray(100, 'x')); });
    }
    EXPECT_EQ(error, "Failed to write " + path("short.bin") + ": File too large");
}

TEST_F(FileToolsTest, copyFileAndDirectory)
{
    write("src/a.txt", "a");
    write("src/sub/b.txt", "b");
    write("src/.hidden", "h");
    write("src/.hiddendir/c.txt", "c");
    link(path("src"), "src/sub/loop");
    FileTools::copyDirectory(path("src"), path("dst"));
    EXPECT_EQ(FileTools::readFile(path("dst/a.txt")), "a");
    EXPECT_EQ(FileTools::readFile(path("dst/sub/b.txt")), "b");
    EXPECT_FALSE(QFile::exists(path("dst/.hidden")));
    EXPECT_FALSE(QFile::exists(path("dst/.hiddendir")));
    EXPECT_FALSE(QFile::exists(path("dst/sub/loop")));

    FileTools::copyFile(path("src/a.txt"), path("single/copy.txt"));
    EXPECT_EQ(FileTools::readFile(path("single/copy.txt")), "a");
    EXPECT_EQ(errorOf([&] { FileTools::copyFile(path("nope"), path("x")); }).left(15), "Failed to load ");
}

TEST_F(FileToolsTest, deleteFilesPassesOverMissingAndStopsAtAnEmptyName)
{
    write("one");
    write("two");
    FileTools::deleteFiles({path("missing"), path("one")});
    EXPECT_FALSE(QFile::exists(path("one")));
    EXPECT_EQ(errorOf([&] { FileTools::deleteFiles({path("two"), "", path("never")}); }),
              "Delete file: No name given");
    EXPECT_FALSE(QFile::exists(path("two")));
}

TEST_F(FileToolsTest, removeDirectoryRecursivelyRemovesLinksNotTheirTargets)
{
    EXPECT_TRUE(FileTools::removeDirectoryRecursively(path("missing")));
    write("keep/precious.txt");
    write("gone/.hidden");
    write("gone/deep/er/file");
    link(path("keep"), "gone/dirlink");
    link(path("keep/precious.txt"), "gone/filelink");
    link(path("nowhere"), "gone/broken");
    EXPECT_TRUE(FileTools::removeDirectoryRecursively(path("gone")));
    EXPECT_FALSE(QFileInfo(path("gone")).exists());
    EXPECT_TRUE(QFile::exists(path("keep/precious.txt")));

    link(path("keep"), "toplink");
    EXPECT_TRUE(FileTools::removeDirectoryRecursively(path("toplink")));
    EXPECT_FALSE(QFileInfo(path("toplink")).isSymLink());
    EXPECT_TRUE(QFile::exists(path("keep/precious.txt")));
}

TEST_F(FileToolsTest, expandFileListFiltersBreadthFirstAndEndsAtLinkLoops)
{
    write("in/a.fbx");
    write("in/sub/b.FBX");
    write("in/sub/c.png");
    link(path("in"), "in/sub/parent");
    const QStringList found = FileTools::expandFileList({path("in"), path("loose.fbx")}, {"*.fbx"});
    EXPECT_EQ(found, QStringList({path("loose.fbx"), path("in/a.fbx"), path("in/sub/b.FBX")}));
    EXPECT_TRUE(FileTools::expandFileList({path("in")}, {}).isEmpty());
}

TEST(FileTools, uniqueFileNamesLengthenOnlySharedNames)
{
    EXPECT_EQ(FileTools::uniqueFileNames({"C:/p/a/x.png", "C:/q/a/x.png", "C:/r/y.png"}),
              QStringList({"p/a/x.png", "q/a/x.png", "y.png"}));
    EXPECT_EQ(FileTools::uniqueFileNames({"C:/p/x.png", "C:/q/x.png", "C:/r/x.png"}),
              QStringList({"p/x.png", "q/x.png", "r/x.png"}));
    EXPECT_EQ(FileTools::uniqueFileNames({"/s/x.png", "/s/x.png"}), QStringList({"/s/x.png", "/s/x.png"}));
    EXPECT_EQ(FileTools::uniqueFileNames({"/a/x", "/b/c/x"}), QStringList({"a/x", "c/x"}));
}

TEST(FileTools, commonFolderPrefixEndsWithASlash)
{
    EXPECT_EQ(FileTools::commonFolderPrefix({"C:/a/b/x", "C:/a/c/y"}), "C:/a/");
    EXPECT_EQ(FileTools::commonFolderPrefix({"C:/a/x"}), "C:/a/");
    EXPECT_EQ(FileTools::commonFolderPrefix({"C:/ab/x", "C:/ac/x"}), "C:/");
    EXPECT_EQ(FileTools::commonFolderPrefix({"x", "y"}), "");
    EXPECT_EQ(FileTools::commonFolderPrefix({}), "");
}

TEST(FileTools, wildcardToRegularExpressionIsAnchoredAndEscaped)
{
    const struct
    {
        QString wildcard;
        Qt::CaseSensitivity sensitivity;
        QStringList matching;
        QStringList notMatching;
    } cases[] = {
        {"*.png", Qt::CaseInsensitive, {"a.png", "x.y.png"}, {"a.png.bak", "apng"}},
        {"a?c", Qt::CaseInsensitive, {"abc"}, {"ac", "abbc"}},
        {"(a+b)", Qt::CaseSensitive, {"(a+b)"}, {"aab", "a+b"}},
        {"[ab]*", Qt::CaseSensitive, {"a", "bcd"}, {"c", "Ab"}},
        {"*.PNG", Qt::CaseInsensitive, {"a.png"}, {}},
        {"*.PNG", Qt::CaseSensitive, {"a.PNG"}, {"a.png"}},
        {"$^{}|\\", Qt::CaseSensitive, {"$^{}|\\"}, {""}},
    };
    for (const auto& c : cases) {
        const QRegularExpression expression = FileTools::wildcardToRegularExpression(c.wildcard, c.sensitivity);
        EXPECT_TRUE(expression.isValid()) << c.wildcard.toStdString();
        for (const QString& text : c.matching)
            EXPECT_TRUE(expression.match(text).hasMatch()) << c.wildcard.toStdString() << " " << text.toStdString();
        for (const QString& text : c.notMatching)
            EXPECT_FALSE(expression.match(text).hasMatch()) << c.wildcard.toStdString() << " " << text.toStdString();
    }
}

TEST_F(FileToolsTest, touchFileKeepsTheContent)
{
    write("t.txt", "abc");
    write("empty", "");
    FileTools::touchFiles({path("t.txt"), path("empty")});
    EXPECT_EQ(FileTools::readFile(path("t.txt")), "abc");
    EXPECT_EQ(FileTools::readFile(path("empty")), "");
}

} // namespace

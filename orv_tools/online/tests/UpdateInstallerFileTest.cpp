/*
 * Tests how an update's address becomes a file name and how the downloaded bytes are stored. Each
 * test points TMPDIR at its own temporary directory, so save() creates its folders there and they
 * vanish with the fixture. That directory is a member and so is created before SetUp changes the
 * variable.
 */
#include "OnlineTestSupport.h"

#include <UpdateInstallerFile.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

class UpdateInstallerFileTest : public OnlineTest
{
protected:
    void SetUp() override
    {
        OnlineTest::SetUp();
        m_oldTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", m_temp.path().toLocal8Bit());
    }
    void TearDown() override
    {
        qputenv("TMPDIR", m_oldTemp);
        OnlineTest::TearDown();
    }

    QTemporaryDir m_temp;
    QByteArray m_oldTemp;
};

// Returns the permission bits without the file type, or -1 when the path cannot be examined, which
// equals no expected mode. lstat does not follow a symbolic link, so a link in place of the file
// would show its own mode.
int mode(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// The path is decoded before its last part is taken: %2e%2e%2f%2e%2e%2fetc%2fpasswd becomes
// ../../etc/passwd and gives passwd. Then unsuitable characters are dropped, so "..\x" gives
// "..x", and the space, question mark and NUL vanish from the setup name. Names that are empty,
// "." or ".." fall back to orvanta-update. Query and fragment do not count, and accented letters
// stay.
TEST_F(UpdateInstallerFileTest, namesStayInsideTheFolder)
{
    const struct
    {
        const char* address;
        const char* name;
    } cases[] = {
        {"https://127.0.0.1/releases/orvanta-1.5.0.msi", "orvanta-1.5.0.msi"},
        {"https://127.0.0.1/a?x=1", "a"},
        {"https://127.0.0.1/dl/%2e%2e", "orvanta-update"},
        {"https://127.0.0.1/dl/..%5cx", "..x"},
        {"https://127.0.0.1/dl/%2e%2e%2f%2e%2e%2fetc%2fpasswd", "passwd"},
        {"https://127.0.0.1/dl/", "orvanta-update"},
        {"https://127.0.0.1", "orvanta-update"},
        {"https://127.0.0.1/dl/.", "orvanta-update"},
        {"https://127.0.0.1/dl/my%20setup%3F%00.msi", "mysetup.msi"},
        {"https://127.0.0.1/dl/%C3%A9t%C3%A9_1.msi#frag", "été_1.msi"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UpdateInstallerFile::fileName(QUrl(QString::fromUtf8(c.address))), QString::fromUtf8(c.name)) << c.address;
}

TEST_F(UpdateInstallerFileTest, writesTheBytesPrivatelyIntoANewFolder)
{
    // The length is given because the text holds a NUL: 9 + 1 + 5 = 15 bytes. Without it the array
    // would end after "installer".
    const QByteArray data("installer\0bytes", 15);
    QString first, second;
    ASSERT_TRUE(UpdateInstallerFile::save(QUrl("https://127.0.0.1/dl/%2e%2e?x=1"), data, first));
    ASSERT_TRUE(UpdateInstallerFile::save(QUrl("https://127.0.0.1/dl/%2e%2e?x=1"), data, second));
    // The same address saved twice has to give two folders, so a later download never overwrites
    // an earlier one.
    EXPECT_NE(first, second);
    for (const QString& path : {first, second}) {
        const QFileInfo file(path);
        EXPECT_EQ(file.fileName(), "orvanta-update");
        // The file lies exactly one folder below the temporary directory, even though its address
        // ends in an encoded "..".
        EXPECT_EQ(QFileInfo(file.absolutePath()).absolutePath(), QFileInfo(m_temp.path()).absoluteFilePath());
        EXPECT_EQ(mode(file.absolutePath()), 0700);
        EXPECT_EQ(mode(path), 0600);
        QFile read(path);
        ASSERT_TRUE(read.open(QIODevice::ReadOnly));
        EXPECT_EQ(read.readAll(), data);
    }
}

TEST_F(UpdateInstallerFileTest, aTemporaryLocationThatIsNoFolderFails)
{
    const QString notAFolder = m_temp.filePath("file");
    QFile file(notAFolder);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    qputenv("TMPDIR", notAFolder.toLocal8Bit());
    QString path;
    EXPECT_FALSE(UpdateInstallerFile::save(QUrl("https://127.0.0.1/x.msi"), "bytes", path));
    // The path is filled in even on failure, so a caller has to go by the return value and not by
    // an empty path.
    EXPECT_FALSE(path.isEmpty());
    EXPECT_EQ(QFileInfo(notAFolder).size(), 0);
}

} // namespace

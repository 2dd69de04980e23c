#include "Error.h"
#include "RegularFile.h"
#include "TestFifo.h"

#include <QFile>
#include <QTemporaryDir>

#include "QtPrinters.h"

#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

namespace {

// The path and the message of the Error the call throws; "no error" when it throws none.
template <typename Call>
std::pair<QString, QString> failureOf(Call call)
{
    try {
        call();
    } catch (const Error& e) {
        return {e.file(), e.message()};
    }
    return {QString(), QStringLiteral("no error")};
}

TEST(RegularFileTest, OnlyRegularFilesAreReadAndEverythingElseIsRefusedAtOnce)
{
    QTemporaryDir dir;
    const QString text = dir.filePath("text.bin");
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("0123456789");
    }
    ASSERT_TRUE(QFile::link(text, dir.filePath("link.bin")));
    const TestFifo fifo(dir.filePath("fifo.png"));
    ASSERT_TRUE(fifo.created());
    ASSERT_TRUE(QFile::link(dir.filePath("fifo.png"), dir.filePath("fifo-link.fbx")));
    ASSERT_TRUE(QFile::link("/dev/zero", dir.filePath("zero.tga")));
    const QString noSuchFile = QString::fromLocal8Bit(strerror(ENOENT));

    const struct
    {
        const char* name;
        QString path;
        QString error; // empty: the file's bytes are read
    } cases[] = {
        {"regular file", text, {}},
        {"link to a regular file", dir.filePath("link.bin"), {}},
        {"missing file", dir.filePath("missing.bin"), noSuchFile},
        {"folder", dir.path(), "is a folder, not a file"},
        {"FIFO", dir.filePath("fifo.png"), "is a pipe (FIFO), not a regular file"},
        {"link to a FIFO", dir.filePath("fifo-link.fbx"), "is a pipe (FIFO), not a regular file"},
        {"link to /dev/zero", dir.filePath("zero.tga"), "is a device, not a regular file"},
        {"/dev/urandom", "/dev/urandom", "is a device, not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.error.isEmpty()) {
            EXPECT_EQ(RegularFile::read(c.path, 0), "0123456789");
            continue;
        }
        EXPECT_EQ(failureOf([&] { RegularFile::read(c.path, 0); }), std::make_pair(c.path, c.error));
    }
}

TEST(RegularFileTest, AFileAboveTheLimitIsRefusedBeforeReadingAndHeadsAreBounded)
{
    QTemporaryDir dir;
    const QString sparse = dir.filePath("sparse.png");
    {
        QFile file(sparse);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(qint64(3) * 1024 * 1024 + 1));
    }
    EXPECT_EQ(failureOf([&] { RegularFile::read(sparse, 2 * 1024 * 1024); }),
              std::make_pair(sparse, QStringLiteral("the file has 4 MB, more than the 2 MB that can be read")));
    EXPECT_EQ(RegularFile::read(sparse, 4 * 1024 * 1024).size(), 3 * 1024 * 1024 + 1);

    RegularFile file(sparse);
    EXPECT_EQ(file.size(), 3 * 1024 * 1024 + 1);
    EXPECT_EQ(file.readHead(18), QByteArray(18, '\0'));
    EXPECT_NO_THROW(file.checkSize(0));
    EXPECT_THROW(file.checkSize(1024 * 1024), Error);
}

} // namespace

#include "Error.h"
#include "ImageCache.h"
#include "ImageLoader.h"
#include "TestFifo.h"
#include "TestImages.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace QtUniversalImageLoader;

namespace {

// One suffix per reader of ours and some of Qt's.
const QStringList readerSuffixes{"tga", "psd", "pkm", "astc", "ktx", "ktx2", "zktx", "webp", "basis",
                                 "pvr", "dds", "pvr.ccz", "pvr.gz", "png", "jpg", "bmp"};

QString readError(const QString& path)
{
    try {
        imageLoader()->read(path, QString());
    } catch (const Error& e) {
        return e.toString();
    }
    return QStringLiteral("no error");
}

QString sizeError(const QString& path)
{
    try {
        ImageCache::imageSize(path);
    } catch (const Error& e) {
        return e.toString();
    }
    return QStringLiteral("no error");
}

bool makeSparseFile(const QString& path, qint64 size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.resize(size);
}

TEST(BoundedReads, SpecialFilesAreRefusedAtOnceByEveryReader)
{
    QTemporaryDir dir;
    for (const QString& suffix : readerSuffixes) {
        SCOPED_TRACE(suffix.toStdString());
        const QString fifoPath = dir.filePath("fifo." + suffix);
        const TestFifo fifo(fifoPath);
        ASSERT_TRUE(fifo.created());
        // An endless device is read only in a child process that is watched (below).
        const QString device = dir.filePath("null." + suffix);
        ASSERT_TRUE(QFile::link("/dev/null", device));
        EXPECT_TRUE(readError(fifoPath).contains("is a pipe (FIFO), not a regular file")) << readError(fifoPath).toStdString();
        EXPECT_TRUE(readError(device).contains("is a device, not a regular file")) << readError(device).toStdString();
        EXPECT_EQ(sizeError(fifoPath), QStringLiteral("Failed to read image data from %1: is a pipe (FIFO), not a regular file")
                                           .arg(fifoPath));
        EXPECT_EQ(sizeError(device),
                  QStringLiteral("Failed to read image data from %1: is a device, not a regular file").arg(device));
    }
}

// Lowers the decode limit for one test; the loader and the cache set theirs when created.
class DecodeLimit
{
public:
    explicit DecodeLimit(int megabytes) : m_saved(QImageReader::allocationLimit())
    {
        imageLoader();
        ImageCache::instance();
        QImageReader::setAllocationLimit(megabytes);
    }
    ~DecodeLimit() { QImageReader::setAllocationLimit(m_saved); }
    DecodeLimit(const DecodeLimit&) = delete;
    DecodeLimit& operator=(const DecodeLimit&) = delete;

private:
    int m_saved;
};

TEST(BoundedReads, FilesAboveTheDecodeLimitAreRefusedBeforeReading)
{
    QTemporaryDir dir;
    const DecodeLimit limit(1);
    for (const QString& suffix : readerSuffixes) {
        // Compressed containers are inflated under a bound of their own.
        if (suffix == "zktx" || suffix == "pvr.gz")
            continue;
        SCOPED_TRACE(suffix.toStdString());
        const QString path = dir.filePath("large." + suffix);
        ASSERT_TRUE(makeSparseFile(path, 3 * 1024 * 1024));
        EXPECT_EQ(readError(path), path + ": the file has 3 MB, more than the 1 MB that can be read");
    }
}

TEST(BoundedReads, OnlyTheHeaderIsReadWhenOnlyTheSizeIsAsked)
{
    ImageCache::clear();
    QTemporaryDir dir;
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(TestImages::pattern(300, 200, QImage::Format_RGB32).save(&buffer, "PNG"));
    QByteArray tga(18, '\0');
    tga[2] = 2;                           // true colour
    tga[12] = char(300 & 0xFF), tga[13] = char(300 >> 8);
    tga[14] = char(200), tga[16] = 32;   // 200 rows of 32-bit pixels
    tga.append(QByteArray(300 * 200 * 4, '\x7f'));
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        // The pixel data is cut short: decoding fails, the header still tells the size.
        {"cut.png", png.left(png.size() / 2)},
        {"whole.tga", tga},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        EXPECT_EQ(ImageCache::imageSize(path), QSize(300, 200));
        EXPECT_EQ(ImageCache::fileSize(path), c.bytes.size());
    }
    EXPECT_TRUE(ImageCache::image(dir.filePath("cut.png")).isNull()) << "the decoder sees the cut";
    ImageCache::clear();
}

struct ChildRead
{
    QString error;
    qint64 peakKiB = -1;
    bool killed = false;
};

qint64 peakKiBOf(pid_t pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// ImageCache::imageSize of the path in a child process, which is killed once its peak memory
// passes the bound (or after a minute): what it read would otherwise take the test machine down.
ChildRead readSizeInChild(const QString& path, qint64 boundKiB)
{
    imageLoader();
    ImageCache::instance();
    int channel[2];
    if (pipe(channel) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(channel[0]);
        const QByteArray error = sizeError(path).toUtf8();
        const QByteArray report = error + '\n' + QByteArray::number(peakKiBOf(getpid()));
        if (write(channel[1], report.constData(), size_t(report.size())) < 0)
            _exit(2);
        _exit(0);
    }
    close(channel[1]);
    ChildRead result;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (peakKiBOf(pid) > boundKiB || std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            result.killed = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    QByteArray report;
    char chunk[4096];
    for (ssize_t got; (got = read(channel[0], chunk, sizeof chunk)) > 0;)
        report.append(chunk, got);
    close(channel[0]);
    if (!result.killed) {
        const qsizetype split = report.lastIndexOf('\n');
        result.error = QString::fromUtf8(report.left(split));
        result.peakKiB = report.mid(split + 1).toLongLong();
    }
    return result;
}

TEST(BoundedReads, AHugeSparseImageAndAnEndlessDeviceStayWithinMemory)
{
    QTemporaryDir dir;
    const QString sparse = dir.filePath("huge.png");
    ASSERT_TRUE(makeSparseFile(sparse, qint64(8) << 30));
    const QString zero = dir.filePath("zero.tga");
    ASSERT_TRUE(QFile::link("/dev/zero", zero));
    constexpr qint64 boundKiB = 200 * 1024;
    const struct
    {
        QString path;
        QString reason;
    } cases[] = {
        {sparse, "the file has 8192 MB, more than the 1024 MB that can be read"},
        {zero, "is a device, not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const ChildRead child = readSizeInChild(c.path, boundKiB);
        ASSERT_FALSE(child.killed) << "peak memory passed 200 MB";
        EXPECT_EQ(child.error, QStringLiteral("Failed to read image data from %1: %2").arg(c.path, c.reason));
        EXPECT_GT(child.peakKiB, 0);
        EXPECT_LT(child.peakKiB, boundKiB);
        RecordProperty(("peak KiB of " + QFileInfo(c.path).fileName()).toStdString(), int(child.peakKiB));
    }
}

} // namespace

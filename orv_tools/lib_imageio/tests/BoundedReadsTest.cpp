#include "Error.h"
#include "ImageCache.h"
#include "ImageLoader.h"
#include "KtxContainer.h"
#include "TestFifo.h"
#include "TestImages.h"
#include "TestPaths.h"
#include "TextureTestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtEndian>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <zlib.h>
#include <zstd.h>

using namespace QtUniversalImageLoader;
using TextureTestSupport::readError;

namespace {

// One suffix per reader of ours and some of Qt's.
const QStringList readerSuffixes{"tga", "psd", "pkm", "astc", "ktx", "ktx2", "zktx", "webp", "basis",
                                 "pvr", "dds", "pvr.ccz", "pvr.gz", "png", "jpg", "bmp"};

QString sizeError(const QString& path)
{
    try {
        ImageCache::imageSize(path);
    } catch (const Error& e) {
        return e.toString();
    }
    return QStringLiteral("no error");
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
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
    explicit DecodeLimit(int megabytes) : m_saved(loadersLimit()) { QImageReader::setAllocationLimit(megabytes); }
    ~DecodeLimit() { QImageReader::setAllocationLimit(m_saved); }
    DecodeLimit(const DecodeLimit&) = delete;
    DecodeLimit& operator=(const DecodeLimit&) = delete;

private:
    // Saved once they are created, whichever test comes first.
    static int loadersLimit()
    {
        imageLoader();
        ImageCache::instance();
        return QImageReader::allocationLimit();
    }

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
    // How far the read took the child's memory beyond what it started with, as the kernel
    // counts its peak.
    qint64 growthKiB = -1;
    bool killed = false;
};

// A field of the kernel's account of a process ("self" or a pid), in KiB.
qint64 statusKiB(const QString& process, const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(process));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

qint64 peakKiBOf(pid_t pid)
{
    return statusKiB(QString::number(pid), "VmHWM");
}

// Lets the kernel count this process's peak afresh from now; returns the memory it holds now.
qint64 restartPeakCount()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
    return statusKiB(QStringLiteral("self"), "VmRSS");
}

// The error of one read (ImageCache::imageSize or ImageLoader::read) in a child process, which
// is killed once its peak memory passes the bound or its time the deadline: what it read would
// otherwise take the test machine down, or never end. One read a child, so that the memory the
// sanitizer keeps back after one read does not count for the next.
ChildRead readInChild(const std::function<QString()>& read, qint64 boundKiB,
                      std::chrono::seconds deadline = std::chrono::minutes(1))
{
    imageLoader();
    ImageCache::instance();
    int channel[2];
    if (pipe(channel) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(channel[0]);
        // The child starts with the parent's memory: only what the read adds to it counts.
        const qint64 startKiB = restartPeakCount();
        const QByteArray error = read().toUtf8();
        const QByteArray report = QByteArray::number(statusKiB(QStringLiteral("self"), "VmHWM") - startKiB) + '\n' + error;
        if (write(channel[1], report.constData(), size_t(report.size())) < 0)
            _exit(2);
        _exit(0);
    }
    close(channel[1]);
    ChildRead result;
    const auto end = std::chrono::steady_clock::now() + deadline;
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, WNOHANG, &usage) == 0) {
        if (peakKiBOf(pid) > boundKiB || std::chrono::steady_clock::now() > end) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            result.killed = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    QByteArray report;
    char chunk[4096];
    for (ssize_t got; (got = ::read(channel[0], chunk, sizeof chunk)) > 0;)
        report.append(chunk, got);
    close(channel[0]);
    if (!result.killed) {
        const qsizetype lineEnd = report.indexOf('\n');
        result.growthKiB = report.left(lineEnd).toLongLong();
        result.error = QString::fromUtf8(report.mid(lineEnd + 1));
        // The kernel's account of the whole child, taken when it ended.
        result.peakKiB = usage.ru_maxrss;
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
        const ChildRead child = readInChild([&] { return sizeError(c.path); }, boundKiB);
        ASSERT_FALSE(child.killed) << "peak memory passed 200 MB";
        EXPECT_EQ(child.error, QStringLiteral("Failed to read image data from %1: %2").arg(c.path, c.reason));
        EXPECT_GT(child.peakKiB, 0);
        EXPECT_LT(child.peakKiB, boundKiB);
        RecordProperty(("peak KiB of " + QFileInfo(c.path).fileName()).toStdString(), int(child.peakKiB));
    }
}

QByteArray rawDeflate(const QByteArray& data, int flush)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size())) + 64), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, flush);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

void appendLe32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// A valid gzip or zlib stream of head, fillerMiB MiB of filler and tail, a few KB small: after a
// full flush a deflate stream starts afresh, so one compressed MiB of filler is repeated as it
// stands, and the trailer's checksum is combined without the content ever being held.
QByteArray deflateBomb(bool gzip, const QByteArray& head, char filler, int fillerMiB, const QByteArray& tail)
{
    const auto sum = [gzip](const QByteArray& bytes) {
        const auto* data = reinterpret_cast<const Bytef*>(bytes.constData());
        return gzip ? crc32(0, data, uInt(bytes.size())) : adler32(1, data, uInt(bytes.size()));
    };
    const auto combine = [gzip](uLong first, uLong second, qsizetype secondLength) {
        return gzip ? crc32_combine(first, second, z_off_t(secondLength))
                    : adler32_combine(first, second, z_off_t(secondLength));
    };
    const QByteArray mebibyte(1024 * 1024, filler);
    const QByteArray compressedMebibyte = rawDeflate(mebibyte, Z_FULL_FLUSH);
    QByteArray out = gzip ? QByteArray("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10) : QByteArray("\x78\xda", 2);
    out += rawDeflate(head, Z_FULL_FLUSH);
    uLong checksum = sum(head);
    const uLong mebibyteSum = sum(mebibyte);
    for (int i = 0; i < fillerMiB; ++i) {
        out += compressedMebibyte;
        checksum = combine(checksum, mebibyteSum, mebibyte.size());
    }
    out += rawDeflate(tail, Z_FINISH);
    checksum = combine(checksum, sum(tail), tail.size());
    if (!gzip) {
        char bigEndian[4];
        qToBigEndian(quint32(checksum), bigEndian);
        return out.append(bigEndian, 4);
    }
    appendLe32(out, quint32(checksum));
    appendLe32(out, quint32(qint64(head.size()) + (qint64(fillerMiB) << 20) + tail.size()));
    return out;
}

QByteArray gzipBomb(const QByteArray& head, char filler, int fillerMiB, const QByteArray& tail)
{
    return deflateBomb(true, head, filler, fillerMiB, tail);
}

QByteArray encoded(const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TestImages::pattern(8, 8, QImage::Format_RGB32).save(&buffer, format);
    return bytes;
}

// A small valid PNG whose header declares another size (checksum mended).
QByteArray pngDeclaring(quint32 width, quint32 height)
{
    QByteArray png = encoded("PNG");
    qToBigEndian(width, png.data() + 16);
    qToBigEndian(height, png.data() + 20);
    qToBigEndian(quint32(crc32(0, reinterpret_cast<const Bytef*>(png.constData() + 12), 17)), png.data() + 29);
    return png;
}

// A small valid JPEG, baseline or progressive, whose frame header declares another size.
QByteArray jpegDeclaring(quint16 width, quint16 height, bool progressive = false)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPEG");
    writer.setProgressiveScanWrite(progressive);
    writer.write(TestImages::pattern(8, 8, QImage::Format_RGB32));
    const qsizetype frame = jpeg.indexOf(progressive ? "\xff\xc2" : "\xff\xc0");
    if (frame < 0)
        return {};
    qToBigEndian(height, jpeg.data() + frame + 5);
    qToBigEndian(width, jpeg.data() + frame + 7);
    return jpeg;
}

// A PVR v3 header of width x height 8-bit RGBA pixels, one level, no metadata.
QByteArray pvrHeader(quint32 width, quint32 height)
{
    QByteArray header;
    for (const quint32 field : {0x03525650u, 0u, 0x61626772u, 0x08080808u, 0u, 0u, height, width, 1u, 1u, 1u, 1u, 0u})
        appendLe32(header, field);
    return header;
}

// A PKM header of an ETC1 image of width x height pixels, without its blocks.
QByteArray pkmHeader(quint16 width, quint16 height)
{
    QByteArray header("PKM 10\0\0", 8);
    for (const quint16 field : {width, height, width, height}) {
        char bytes[2];
        qToBigEndian(field, bytes);
        header.append(bytes, 2);
    }
    return header;
}

const QByteArray svgHead = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"><!--";
const QByteArray svgTail = "--></svg>";

TEST(BoundedReads, DeclaredHugeImagesAndBombsAreRefusedWithinMemory)
{
    QTemporaryDir dir;
    constexpr qint64 boundKiB = 200 * 1024;
    const QString declared = QStringLiteral("the header declares %1, more than the 1024 MB that can be decoded");
    const struct
    {
        const char* name;
        QByteArray bytes;
        QString reason;
        bool headerTellsTheSize = false;  // the size is read from a sound header, the bomb behind it left alone
    } cases[] = {
        {"declares-65535.png", pngDeclaring(65535, 65535), declared.arg("65535 x 65535 pixels (16384 MB)")},
        {"declares-65500.jpg", jpegDeclaring(65500, 65500), declared.arg("65500 x 65500 pixels (16367 MB)")},
        {"declares-30000.png", pngDeclaring(30000, 30000), declared.arg("30000 x 30000 pixels (3434 MB)")},
        {"declares-65535.pkm", pkmHeader(65535, 65535), declared.arg("65535 x 65535 pixels (16384 MB)")},
        {"declares-65535.pvr.gz", gzipBomb(pvrHeader(65535, 65535), '\0', 0, QByteArray(64, '\0')),
         declared.arg("65535 x 65535 pixels (16384 MB)")},
        {"comment-of-1-gb.svgz", gzipBomb(svgHead, 'a', 1000, svgTail),
         "the content inflates to more than the 64 MB that can be read"},
        {"zeros-of-1-gb.pvr.gz", gzipBomb(pvrHeader(4, 4) + QByteArray(64, '\x7f'), '\0', 1000, QByteArray()),
         "the content inflates to more than the 116 bytes its header declares", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.name);
        ASSERT_TRUE(writeFile(path, c.bytes));
        EXPECT_LT(c.bytes.size(), 2 * 1024 * 1024) << "a small file";
        const ChildRead size = readInChild([&] { return sizeError(path); }, boundKiB);
        const ChildRead read = readInChild([&] { return readError(path); }, boundKiB);
        EXPECT_FALSE(size.killed || read.killed) << "peak memory passed 200 MB or the read took a minute";
        EXPECT_EQ(size.error.toStdString(),
                  c.headerTellsTheSize
                      ? "no error"
                      : QStringLiteral("Failed to read image data from %1: %2").arg(path, c.reason).toStdString());
        EXPECT_EQ(read.error.toStdString(), QStringLiteral("%1: %2").arg(path, c.reason).toStdString());
        const qint64 peakKiB = qMax(size.peakKiB, read.peakKiB);
        EXPECT_LT(peakKiB, boundKiB);
        RecordProperty(QStringLiteral("peak KiB of %1").arg(c.name).toStdString(), int(peakKiB));
    }
}

// Qt's PNG reader takes the image its header declares before it finds the data missing, and
// libjpeg fills the whole of a progressive image it never got with grey: cut files are refused
// from their layout, before anything of their size is allocated.
TEST(BoundedReads, CutFilesDeclaringLargeImagesAreRefusedBeforeDecoding)
{
    QTemporaryDir dir;
    constexpr qint64 boundKiB = 200 * 1024;
    const QByteArray png = pngDeclaring(16384, 16383);
    const QByteArray jpeg = jpegDeclaring(8192, 8192, true);
    const struct
    {
        const char* name;
        QByteArray bytes;
        qint64 decodedKiB;
    } cases[] = {
        {"cut-16384.png", png.left(png.indexOf("IDAT") + 20), qint64(16384) * 16383 * 4 / 1024},
        {"cut-progressive-8192.jpg", jpeg.left(jpeg.indexOf("\xff\xda") + 40), qint64(8192) * 8192 * 4 / 1024},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.name);
        ASSERT_TRUE(writeFile(path, c.bytes));
        const ChildRead read = readInChild([&] { return readError(path); }, boundKiB);
        ASSERT_FALSE(read.killed) << "peak memory passed 200 MB or the read took a minute";
        EXPECT_EQ(read.error.toStdString(), (path + ": the file is truncated").toStdString());
        EXPECT_LT(read.peakKiB, c.decodedKiB / 4);
        RecordProperty(QStringLiteral("peak KiB of %1").arg(c.name).toStdString(), int(read.peakKiB));
    }
}

// libmng takes the canvas its header declares outside the decode limit and spins on such
// headers (two inputs the loader's fuzzer found), so MNG is refused, whatever the suffix says.
TEST(BoundedReads, MngIsRefusedAtOnce)
{
    QTemporaryDir dir;
    const QString mngFolder = TestPaths::dataDir() + QStringLiteral("/mng/");
    const struct
    {
        const char* source;
        const char* name;
    } cases[] = {
        {"wide-frame.mng", "wide-frame.mng"},
        {"tall-frame.mng", "tall-frame.mng"},
        {"wide-frame.mng", "wide-frame-named.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.name);
        ASSERT_TRUE(QFile::copy(mngFolder + c.source, path));
        const ChildRead size = readInChild([&] { return sizeError(path); }, 200 * 1024, std::chrono::seconds(30));
        const ChildRead read = readInChild([&] { return readError(path); }, 200 * 1024, std::chrono::seconds(30));
        EXPECT_FALSE(size.killed || read.killed) << "peak memory passed 200 MB or the read took 30 seconds";
        const QString reason = QStringLiteral("MNG images are not supported, convert the texture to PNG");
        EXPECT_EQ(size.error.toStdString(),
                  QStringLiteral("Failed to read image data from %1: %2").arg(path, reason).toStdString());
        EXPECT_EQ(read.error.toStdString(), QStringLiteral("%1: %2").arg(path, reason).toStdString());
        const qint64 peakKiB = qMax(size.peakKiB, read.peakKiB);
        RecordProperty(QStringLiteral("peak KiB of %1").arg(c.name).toStdString(), int(peakKiB));
    }
}

// The memory this process holds now.
qint64 currentKiB()
{
    return statusKiB(QStringLiteral("self"), "VmRSS");
}

QString readSizeError(const QString& path)
{
    try {
        imageLoader()->readSize(path);
    } catch (const Error& e) {
        return e.toString();
    }
    return QStringLiteral("no error");
}

// The header of a KTX (version 1) file of width x height 8-bit RGBA pixels, up to its level's data.
QByteArray ktxHeader(int width, int height)
{
    KtxContainer k;
    k.version = 1;
    k.width = width;
    k.height = height;
    k.glType = 0x1401;
    k.glFormat = k.glBaseInternalFormat = 0x1908;
    k.glInternalFormat = 0x8058;
    QByteArray header = k.serialize();
    qToLittleEndian(quint32(qint64(width) * height * 4), header.data() + header.size() - 4);
    return header;
}

// A KTX2 file of width x height pixels of the Vulkan format whose level, size bytes of the
// pattern again and again, is supercompressed with zstd.
QByteArray ktx2WithZstdLevel(int width, int height, quint32 vkFormat, qint64 size, const QByteArray& pattern)
{
    QByteArray content(qsizetype(size), Qt::Uninitialized);
    for (qsizetype at = 0; at < content.size(); at += pattern.size())
        content.replace(at, pattern.size(), pattern);
    QByteArray frame(1024 * 1024, Qt::Uninitialized);
    const size_t length = ZSTD_compress(frame.data(), size_t(frame.size()), content.constData(), size_t(size), 1);
    frame.truncate(ZSTD_isError(length) ? 0 : qsizetype(length));
    KtxContainer k;
    k.width = width;
    k.height = height;
    k.vkFormat = vkFormat;
    QByteArray bytes = k.serialize();
    qToLittleEndian(quint32(KtxContainer::ZstdScheme), bytes.data() + 44);
    qToLittleEndian(quint64(frame.size()), bytes.data() + 88);
    qToLittleEndian(quint64(size), bytes.data() + 96);
    return bytes + frame;
}

// A gzip-, zlib- or zstd-wrapped texture that inflates to just under the decode limit is
// inflated once, straight into the image it becomes; compressed blocks are held once beside it.
TEST(BoundedReads, WrappedGpuTexturesInflateStraightIntoTheirImage)
{
    QTemporaryDir dir;
    const DecodeLimit limit(64);
    constexpr int width = 4096, height = 4095;  // 16 KiB under the limit
    constexpr qint64 levelBytes = qint64(width) * height * 4;
    constexpr int fillerMiB = int(levelBytes >> 20);
    const char filler = '\x40';
    const QByteArray tail(qsizetype(levelBytes - (qint64(fillerMiB) << 20)), filler);
    const QByteArray pvr = pvrHeader(width, height);
    char length[4];
    qToBigEndian(quint32(pvr.size() + levelBytes), length);
    const QByteArray ccz = QByteArray("CCZ!\0\0\0\x02\0\0\0\0", 12) + QByteArray(length, 4)
                           + deflateBomb(false, pvr, filler, fillerMiB, tail);
    const QByteArray ktx = ktxHeader(width, height);
    qToBigEndian(quint32(ktx.size() + levelBytes), length);
    // ASTC 4x4 blocks of one colour (void-extent blocks).
    const QByteArray astcBlock = QByteArray("\xfc\xfd\xff\xff\xff\xff\xff\xff", 8) + QByteArray(8, filler);
    constexpr quint32 astc4x4Srgb = 158;
    constexpr qint64 astcBytes = qint64(width + 3) / 4 * ((height + 3) / 4) * 16;
    const struct
    {
        const char* name;
        QByteArray bytes;
        qint64 blocksBytes;  // compressed blocks, held beside the image
    } cases[] = {
        {"bomb.pvr.gz", gzipBomb(pvr, filler, fillerMiB, tail), 0},
        {"bomb.pvr.ccz", ccz, 0},
        {"bomb.zktx", gzipBomb(QByteArray(length, 4) + ktx, filler, fillerMiB, tail), 0},
        {"bomb.ktx2", ktx2WithZstdLevel(width, height, 37, levelBytes, QByteArray(1, filler)), 0},
        {"bomb-astc.ktx2", ktx2WithZstdLevel(width, height, astc4x4Srgb, astcBytes, astcBlock), astcBytes},
    };
    constexpr qint64 decodedKiB = levelBytes / 1024;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.name);
        TextureTestSupport::writeBytes(path, c.bytes);
        EXPECT_LT(c.bytes.size(), 1024 * 1024) << "a small file";
        const ChildRead child = readInChild(
            [&] {
                try {
                    const QImage image = imageLoader()->read(path, {});
                    return QStringLiteral("%1 x %2, last pixel %3")
                        .arg(image.width())
                        .arg(image.height())
                        .arg(image.pixel(width - 1, height - 1), 8, 16, QLatin1Char('0'));
                } catch (const Error& e) {
                    return e.toString();
                }
            },
            currentKiB() + 4 * decodedKiB);
        ASSERT_FALSE(child.killed) << "memory grew by four times the image or the read took a minute";
        EXPECT_EQ(child.error.toStdString(), "4096 x 4095, last pixel 40404040");
        EXPECT_LT(child.growthKiB, (decodedKiB + c.blocksBytes / 1024) * 3 / 2);
        RecordProperty(QStringLiteral("growth KiB of %1").arg(c.name).toStdString(), int(child.growthKiB));
    }
}

// Identifier and header come first: a file that is not the texture its name says is refused
// after its first bytes, however large it is.
TEST(BoundedReads, AFileThatIsNotTheTextureItsNameSaysIsRefusedAtItsFirstBytes)
{
    QTemporaryDir dir;
    const QString notKtx = QStringLiteral("Couldn't load texture: %1 (not a KTX file)");
    const QString notGzip = QStringLiteral("%1: the file is damaged: it is not a gzip stream");
    const struct
    {
        const char* suffix;
        QString error;
    } cases[] = {
        {"ktx", notKtx},
        {"ktx2", notKtx},
        {"zktx", notGzip},
        // Told by their content, which is neither a PVR nor a DDS file.
        {"pvr", notKtx},
        {"pvrtc", notKtx},
        {"dds", notKtx},
        {"pvr.gz", notGzip},
        {"pvr.ccz", QStringLiteral("Failed to load image: %1 (Illegal file header)")},
        {"pkm", QStringLiteral("Failed to load image: %1 (Not a PKM file)")},
        {"astc", QStringLiteral("%1: Invalid ASTC magic number")},
        {"basis", QStringLiteral("%1: Invalid .basis file header")},
    };
    constexpr qint64 boundKiB = 50 * 1024;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.suffix);
        const QString path = dir.filePath(QStringLiteral("zeros.") + c.suffix);
        ASSERT_TRUE(makeSparseFile(path, qint64(1000) << 20));
        const qint64 killAtKiB = currentKiB() + 4 * boundKiB;
        const ChildRead size = readInChild([&] { return readSizeError(path); }, killAtKiB);
        const ChildRead read = readInChild([&] { return readError(path); }, killAtKiB);
        ASSERT_FALSE(size.killed || read.killed) << "memory grew by 200 MB or the read took a minute";
        EXPECT_EQ(size.error.toStdString(), c.error.arg(path).toStdString());
        EXPECT_EQ(read.error.toStdString(), c.error.arg(path).toStdString());
        const qint64 growthKiB = qMax(size.growthKiB, read.growthKiB);
        EXPECT_LT(growthKiB, boundKiB);
        RecordProperty(QStringLiteral("growth KiB of zeros.%1").arg(c.suffix).toStdString(), int(growthKiB));
    }
}

} // namespace

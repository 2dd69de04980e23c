/*
 * Checks how the GPU texture readers deal with headers and content that do not fit together. Files
 * come from the library's own writers or are built byte by byte, then cut, enlarged or damaged in
 * memory at fixed offsets, stored under a name with the format's suffix and read again. Helpers
 * work out where the pixels start, so that a cut there leaves just the header. One test expects
 * the size to survive such a cut, the other the exact reason of a refusal.
 */
#include "CczContainer.h"
#include "Error.h"
#include "GzipFile.h"
#include "ImageLoader.h"
#include "KtxContainer.h"
#include "TestImages.h"
#include "TextureTestSupport.h"

#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace QtUniversalImageLoader;
using namespace TextureTestSupport;

namespace {

// Both sides are multiples of 4, so blocks of 4 x 4 pixels fit exactly, and they differ, so a
// swapped width and height shows.
constexpr int Width = 12, Height = 8;

// Files of the GPU texture formats as our writers write a 12 x 8 image.
class WrittenTextures
{
public:
    // Calls with the same format overwrite the same file, but the bytes returned earlier do not
    // change with it.
    QByteArray file(const QString& format, int code)
    {
        const QString path = m_dir.filePath(QStringLiteral("written.") + format);
        imageLoader()->write(path, format, TestImages::pattern(Width, Height, QImage::Format_ARGB32), codeOptions(code, 1));
        return readBytes(path);
    }
    QByteArray ktx() { return file(QStringLiteral("ktx"), 0); }
    QByteArray ktx2() { return file(QStringLiteral("ktx2"), 0); }
    // Level 0 supercompressed with zstd.
    QByteArray zstdKtx2()
    {
        KtxContainer k = KtxContainer::parse(ktx2());
        k.supercompression = KtxContainer::ZstdScheme;
        return k.serialize();
    }
    QByteArray pvr() { return file(QStringLiteral("pvr"), 0); }
    QByteArray dds() { return file(QStringLiteral("dds"), 0); }
    QByteArray astc() { return file(QStringLiteral("astc"), 11); }
    QByteArray pkm() { return file(QStringLiteral("pkm"), 8); }

private:
    QTemporaryDir m_dir;
};

// Where the pixel data starts, as the header says.
qsizetype ktxPixelsAt(const QByteArray& ktx)
{
    // The last field of the 64-byte header gives the length of the key and value data, and 4 more
    // bytes hold the size of level 0. Without key and value data the pixels start at 68.
    return 64 + qsizetype(qFromLittleEndian<quint32>(ktx.constData() + 60)) + 4;
}

qsizetype ktx2PixelsAt(const QByteArray& ktx2)
{
    // The level index starts at byte 80, and its first field is the 64-bit offset of level 0.
    return qsizetype(qFromLittleEndian<quint64>(ktx2.constData() + 80));
}

qsizetype pvrPixelsAt(const QByteArray& pvr)
{
    // The header takes 52 bytes, the last 4 of which give the length of the metadata behind it.
    return 52 + qsizetype(qFromLittleEndian<quint32>(pvr.constData() + 48));
}

QByteArray zktx(const QByteArray& ktx)
{
    char length[4];
    // The length goes inside the gzip stream, in front of the KTX data. It counts the bytes passed
    // in, so it also matches a KTX file that was cut before.
    qToBigEndian(quint32(ktx.size()), length);
    return GzipFile::compress(QByteArray(length, 4) + ktx);
}

// A .basis header and the description of one slice of width x height pixels, which declares
// dataLength bytes behind the header; the slices' data is not there.
QByteArray basisHeader(quint16 width, quint16 height, quint32 dataLength)
{
    // 77 bytes of file header and 23 for the slice description. The description counts as data, so
    // a dataLength of 23 means that nothing is missing, while 23 + 64 declares an end at byte 164
    // of a file of 100.
    QByteArray bytes(77 + 23, '\0');
    bytes.replace(0, 2, "sB");
    qToLittleEndian<quint16>(77, bytes.data() + 4);
    qToLittleEndian(dataLength, bytes.data() + 8);
    bytes[14] = 1;
    qToLittleEndian<quint32>(77, bytes.data() + 65);
    qToLittleEndian(width, bytes.data() + 77 + 5);
    qToLittleEndian(height, bytes.data() + 77 + 7);
    return bytes;
}

QByteArray patched32(QByteArray bytes, qsizetype at, quint32 value)
{
    qToLittleEndian(value, bytes.data() + at);
    return bytes;
}

// Only the header is read for the size: without its pixel data a file still tells it, and
// reading the image finds the file cut.
TEST(GpuTextureReads, theSizeComesFromTheHeaderWhenThePixelDataIsMissing)
{
    WrittenTextures written;
    const QByteArray ktx = written.ktx(), ktx2 = written.ktx2(), zstdKtx2 = written.zstdKtx2(), pvr = written.pvr();
    const QByteArray pvrHeader = pvr.left(pvrPixelsAt(pvr));
    // A DDS tag and header take 4 + 124 = 128 bytes. For .gz and .ccz the cut comes before the
    // compression, so the stream is whole and it is the inflated content that ends early.
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"a.ktx", ktx.left(ktxPixelsAt(ktx))},
        {"a.ktx2", ktx2.left(ktx2PixelsAt(ktx2))},
        {"zstd.ktx2", zstdKtx2.left(ktx2PixelsAt(zstdKtx2))},
        {"a.zktx", zktx(ktx.left(ktxPixelsAt(ktx)))},
        {"a.pvr", pvrHeader},
        {"a.pvrtc", pvrHeader},
        {"a.pvr.gz", GzipFile::compress(pvrHeader)},
        {"a.pvr.ccz", CczContainer::pack(pvrHeader, {})},
        {"a.dds", written.dds().left(128)},
        {"a.astc", written.astc().left(16)},
        {"a.pkm", written.pkm().left(16)},
        {"a.basis", basisHeader(Width, Height, 23 + 64)},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.name);
        writeBytes(path, c.bytes);
        QSize size;
        EXPECT_EQ(shownErrorOf([&] { size = imageLoader()->readSize(path); }), "no error");
        EXPECT_EQ(size, QSize(Width, Height));
        EXPECT_TRUE(readError(path).startsWith(path + ": the file is truncated: ")) << readError(path).toStdString();
    }
}

// Every refusal of a GPU texture names the file and says why: the size its header declares
// beyond the decode limit, data that ends before what the header declares, or data that cannot
// be inflated.
TEST(GpuTextureReads, refusalsNameTheFileAndTheReason)
{
    WrittenTextures written;
    const QByteArray ktx = written.ktx(), ktx2 = written.ktx2(), zstdKtx2 = written.zstdKtx2(), pvr = written.pvr();
    const QByteArray dds = written.dds(), astc = written.astc(), pkm = written.pkm();
    // 40000 x 40000 pixels of 4 bytes are 6.4e9 bytes, about 6104 MB. The number still fits the
    // 16-bit fields of PKM and Basis.
    const quint32 side = 40000;
    const auto wideAndHigh = [side](QByteArray bytes, qsizetype widthAt, qsizetype heightAt) {
        return patched32(patched32(bytes, widthAt, side), heightAt, side);
    };
    const QByteArray widePvr = wideAndHigh(pvr, 28, 24), wideKtx = wideAndHigh(ktx, 36, 40);
    QByteArray wideAstc = astc, widePkm = pkm;
    // ASTC keeps each side in 3 bytes, lowest first: 40000 is 0x9C40, stored as 40 9C 00.
    for (const qsizetype at : {7, 10}) {
        wideAstc[at] = char(side & 0xFF), wideAstc[at + 1] = char(side >> 8), wideAstc[at + 2] = 0;
    }
    // PKM holds the extended size and then the real one. Both are changed so that they agree, and
    // 40000 is a multiple of 4 as the extended size requires.
    for (const qsizetype at : {8, 10, 12, 14})
        qToBigEndian(quint16(side), widePkm.data() + at);
    // The checksum of the gzip trailer, and of the zlib stream at the end of a ccz file.
    QByteArray badCrc = GzipFile::compress(pvr), badAdler = CczContainer::pack(pvr, {});
    // The gzip trailer is a 4-byte checksum and a 4-byte length, so the eighth byte from the end
    // belongs to the checksum and the length stays right.
    badCrc[badCrc.size() - 8] = char(~badCrc[badCrc.size() - 8]);
    badAdler[badAdler.size() - 1] = char(~badAdler[badAdler.size() - 1]);
    QByteArray badZktx = zktx(ktx);
    badZktx[badZktx.size() - 8] = char(~badZktx[badZktx.size() - 8]);
    QByteArray badFrame = zstdKtx2;
    // The first byte of a zstd frame belongs to its magic number, so the frame is not recognised
    // at all.
    badFrame[ktx2PixelsAt(zstdKtx2)] = char(~badFrame[ktx2PixelsAt(zstdKtx2)]);
    const QByteArray zktxFile = zktx(ktx);

    const QString declared = QStringLiteral("the header declares 40000 x 40000 pixels (6104 MB), more than the 1024 MB that can be decoded");
    const auto cutAt = [](qint64 end, qint64 declaredEnd) {
        return QStringLiteral("the file is truncated: the data ends after %1 bytes, the header declares %2").arg(end).arg(declaredEnd);
    };
    // For the .gz and .ccz cases these are sizes of the inflated PVR data, not of the file on
    // disk.
    const auto cutBy1 = [&cutAt](const QByteArray& whole) { return cutAt(whole.size() - 1, whole.size()); };
    const QString badChecksum = QStringLiteral("the file is damaged: the compressed data cannot be inflated (incorrect data check)");
    // Each names the file in front of the reason.
    const struct
    {
        const char* name;
        QByteArray bytes;
        QString reason;
    } cases[] = {
        {"over.ktx", wideKtx, declared},
        {"over.ktx2", wideAndHigh(ktx2, 20, 24), declared},
        {"over-zstd.ktx2", wideAndHigh(zstdKtx2, 20, 24), declared},
        {"over.zktx", zktx(wideKtx), declared},
        {"over.pvr", widePvr, declared},
        {"over.pvr.gz", GzipFile::compress(widePvr), declared},
        {"over.pvr.ccz", CczContainer::pack(widePvr, {}), declared},
        {"over.dds", wideAndHigh(dds, 16, 12), declared},
        {"over.astc", wideAstc, declared},
        {"over.pkm", widePkm, declared},
        {"over.basis", basisHeader(quint16(side), quint16(side), 23), declared},
        {"cut.ktx", ktx.chopped(1), cutBy1(ktx)},
        {"cut.ktx2", ktx2.chopped(1), cutBy1(ktx2)},
        {"cut-zstd.ktx2", zstdKtx2.chopped(1), cutBy1(zstdKtx2)},
        {"cut.zktx", zktxFile.left(zktxFile.size() / 2), "the file is truncated: the compressed data ends before its stream does"},
        {"cut.pvr", pvr.chopped(1), cutBy1(pvr)},
        {"cut.pvr.gz", GzipFile::compress(pvr.chopped(1)), cutBy1(pvr)},
        {"cut.pvr.ccz", CczContainer::pack(pvr.chopped(1), {}), cutBy1(pvr)},
        {"cut.dds", dds.chopped(1), cutBy1(dds)},
        {"cut.astc", astc.chopped(1), cutBy1(astc)},
        {"cut.pkm", pkm.chopped(1), cutBy1(pkm)},
        {"cut.basis", basisHeader(Width, Height, 23 + 64), cutAt(77 + 23, 77 + 23 + 64)},
        {"checksum.pvr.gz", badCrc, badChecksum},
        {"checksum.pvr.ccz", badAdler, badChecksum},
        {"checksum.zktx", badZktx, badChecksum},
        {"frame.ktx2", badFrame, "the file is damaged: the compressed data cannot be inflated (Unknown frame descriptor)"},
        {"longer.pvr.gz", GzipFile::compress(pvr + '\0'),
         QStringLiteral("the content inflates to more than the %1 bytes its header declares").arg(pvr.size())},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.name);
        writeBytes(path, c.bytes);
        EXPECT_EQ(readError(path).toStdString(), (path + ": " + c.reason).toStdString());
    }
}

} // namespace

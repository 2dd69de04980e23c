#pragma once

#include <QByteArray>
#include <QMap>
#include <QSize>

namespace QtUniversalImageLoader {

class TextureStream;

// Level 0 of a 2D KTX (version 1) or KTX2 file and its metadata, read from a stream or bytes
// and written to bytes. Our own container code, written from the public format descriptions.
//
// Reading trusts nothing: the identifier is checked before anything else is read, the
// dimensions against the decode limit before anything is sized from them, every offset and
// length against the data in 64-bit arithmetic, the level size must be exactly what the
// dimensions and the format's block size need (formats without a known layout only need to fit
// the file), and a zstd level must inflate to that size; PVRTC1 levels hold at least two
// blocks either way. Big-endian KTX1 files are read; files with several faces, array layers or
// depth slices are refused, further mip levels ignored.
struct KtxContainer
{
    // How level 0 stores its texels; Unknown for formats this code does not lay out. PvrPixels:
    // a format of KtxFormatTable. Every known layout names the PVR pixel format that decodes it
    // (Layout::pvrFormat).
    enum class Kind { Unknown, Rgba8, Rgb8, Etc1, Etc2Rgb, Etc2RgbA1, Etc2Rgba, Astc, Basis, PvrPixels, Pvrtc1, Pvrtc2 };
    struct Layout
    {
        Kind kind = Kind::Unknown;
        int blockWidth = 1;
        int blockHeight = 1;
        int blockBytes = 0;
        bool srgb = false;
        quint64 pvrFormat = 0;
    };

    enum : quint32 { NoSupercompression = 0, BasisLzScheme = 1, ZstdScheme = 2 };
    enum : quint32 {
        AstcColourModel = 162, Etc1sColourModel = 163, PvrtcColourModel = 164, Pvrtc2ColourModel = 165,
        UastcColourModel = 166
    };
    static constexpr qint64 MaxPixels = qint64(1) << 28;

    int version = 2;
    int width = 0;
    int height = 0;
    quint32 glType = 0;
    quint32 glTypeSize = 1;
    quint32 glFormat = 0;
    quint32 glInternalFormat = 0;
    quint32 glBaseInternalFormat = 0;
    quint32 vkFormat = 0;
    quint32 colourModel = 0;         // from the data format descriptor of KTX2 files
    bool premultiplied = false;      // the descriptor's alpha-premultiplied flag (KTX2)
    quint32 supercompression = NoSupercompression;  // read: as found; write: zstd when ZstdScheme
    QMap<QByteArray, QByteArray> keyValues;  // values as stored (text with its zero byte)
    QByteArray level0;                       // inflated, except Basis content
    // Read from a file: level 0's length as stored (before zstd inflation), and for big-endian
    // KTX1 files the size of the units whose bytes are swapped (2 or 4; 0 for none).
    quint64 storedLevelSize = 0;
    int byteSwapUnit = 0;

    Layout layout() const;
    // Bytes level 0 must hold for the layout; -1 when unknown. Uncompressed rows of KTX1 files
    // are padded to 4 bytes.
    qint64 expectedLevelSize() const;
    // Level 0 of an uncompressed KTX1 layout with its row padding taken out, or put in.
    QByteArray packedLevel() const;
    static QByteArray paddedRows(const QByteArray& packed, int width, int height, int bytesPerPixel);

    // The header, key/value data and data format descriptor from the stream's position on (a
    // zktx file's KTX file follows its length), leaving the stream at level 0's stored bytes;
    // level0 stays empty. Throws Error with a short reason, the decode limit's Error naming the
    // stream's path, and the stream's Errors.
    static KtxContainer readHeader(TextureStream& stream);
    // The dimensions alone, from the fixed part of the header; throws as readHeader does.
    static QSize readSize(TextureStream& stream);
    // Level 0 into level0 from where readHeader left the stream: inflated, big-endian texels
    // in order.
    void readLevel(TextureStream& stream);
    // A whole file in memory, level 0 read; throws as readHeader does.
    static KtxContainer parse(const QByteArray& bytes);
    QByteArray serialize() const;

    // The text value of a key without its terminating zero; null when absent.
    QByteArray text(const QByteArray& key) const;
    void setText(const QByteArray& key, const QByteArray& value);

private:
    // The layout as the header's formats give it, without its PVR pixel format.
    Layout blockLayout() const;
};

} // namespace QtUniversalImageLoader

#pragma once

#include <QByteArray>
#include <QMap>

namespace QtUniversalImageLoader {

// Level 0 of a 2D KTX (version 1) or KTX2 file and its metadata, read from and written to
// bytes. Our own container code, written from the public format descriptions.
//
// Reading trusts nothing: every offset and length is checked against the buffer in 64-bit
// arithmetic, the level size must be exactly what the dimensions and the format's block
// size need (formats without a known layout only need to fit the file), and a zstd level
// must inflate to that size; PVRTC1 levels hold at least two blocks either way. Big-endian KTX1 files are read; files with several faces,
// array layers or depth slices are refused, further mip levels ignored.
struct KtxContainer
{
    // How level 0 stores its texels; Unknown for formats this code does not lay out. PvrPixels:
    // a format of KtxFormatTable, whose pixels the PVR texture layer knows (Layout::pvrFormat).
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

    Layout layout() const;
    // Bytes level 0 must hold for the layout; -1 when unknown. Uncompressed rows of KTX1 files
    // are padded to 4 bytes.
    qint64 expectedLevelSize() const;
    // Level 0 of an uncompressed KTX1 layout with its row padding taken out, or put in.
    QByteArray packedLevel() const;
    static QByteArray paddedRows(const QByteArray& packed, int width, int height, int bytesPerPixel);

    // Throws Error with a short reason.
    static KtxContainer parse(const QByteArray& bytes);
    QByteArray serialize() const;

    // The text value of a key without its terminating zero; null when absent.
    QByteArray text(const QByteArray& key) const;
    void setText(const QByteArray& key, const QByteArray& value);
};

} // namespace QtUniversalImageLoader

#pragma once

#include <QByteArray>
#include <QImage>

#include <algorithm>

namespace QtUniversalImageLoader {

class TextureStream;

// The 64-bit pixel formats of PVR v3 files and what each means for one level of pixels.
// Uncompressed ("generic") formats hold up to four channel letters (r, g, b, a, l) in the low
// bytes and their bit counts in the high bytes. Channels of 8 bits each are stored byte by
// byte in channel order; other packings are one little-endian 8-, 16-, 24- or 32-bit word
// with the first channel in the highest bits. Compressed formats are small numbers.
class PvrPixelFormat
{
public:
    enum : quint64 {
        Pvrtc1_2bppRgb = 0, Pvrtc1_2bppRgba = 1, Pvrtc1_4bppRgb = 2, Pvrtc1_4bppRgba = 3, Pvrtc2_2bpp = 4,
        Pvrtc2_4bpp = 5, Etc1 = 6, Dxt1 = 7, Dxt3 = 9, Dxt5 = 11, Bc7 = 15, Etc2Rgb = 22, Etc2Rgba = 23, Etc2RgbA1 = 24,
        Astc4x4 = 27,
        Astc12x12 = 40, BasisEtc1s = 51, BasisUastc = 52,
        Rgba8888 = 0x808080861626772ull, Bgra8888 = 0x808080861726762ull, Rgb888 = 0x8080800626772ull,
        Rgb565 = 0x5060500626772ull, Rgba4444 = 0x404040461626772ull, Rgba5551 = 0x105050561626772ull,
        A8 = 0x800000061ull, La88 = 0x8080000616Cull
    };

    // The format of a texture code 0..34; other codes throw "Unknown texture format %1".
    static quint64 fromTextureCode(int code);
    static bool isGeneric(quint64 format);
    // Bytes of one level, -1 for formats without a known layout.
    static qint64 levelSize(quint64 format, int width, int height);
    // Decodes a level into Format_RGBA8888; throws Error for formats without a decoder.
    static QImage decode(quint64 format, const QByteArray& level, int width, int height, bool srgb);
    // The same for a level read from the stream straight into the image it becomes: uncompressed
    // pixels into the image's own buffer and widened there, compressed blocks into one buffer of
    // the level's size. rowBytes: the stored length of a row of uncompressed pixels where rows
    // are padded (KTX version 1 pads them to 4 bytes), 0 for packed rows. A level that the
    // stream is known not to hold is refused before anything is allocated.
    static QImage decode(quint64 format, TextureStream& stream, int width, int height, bool srgb, qint64 rowBytes = 0);
    // Widens pixels of bytesPerPixel (at most 4) bytes, stored rowBytes (at most width * 4) a row
    // at the start of the buffer, to 4 bytes a pixel in the same buffer; toRgba(stored, rgba)
    // converts one pixel. It runs from the last pixel back, so that no pixel is written over
    // stored bytes that are still to be read.
    template <typename Convert>
    static void widenInPlace(uchar* pixels, int width, int height, qint64 rowBytes, int bytesPerPixel, Convert toRgba)
    {
        for (qint64 y = height - 1; y >= 0; --y) {
            const uchar* row = pixels + y * rowBytes;
            uchar* out = pixels + y * width * 4;
            for (qint64 x = width - 1; x >= 0; --x) {
                uchar stored[4];
                std::copy_n(row + x * bytesPerPixel, bytesPerPixel, stored);
                toRgba(stored, out + x * 4);
            }
        }
    }
    // Encodes RGBA8888 pixels; throws Error "Failed to transcode PVR data" for formats
    // without an encoder.
    static QByteArray encode(quint64 format, const QImage& rgba, bool srgb, int quality);
};

} // namespace QtUniversalImageLoader

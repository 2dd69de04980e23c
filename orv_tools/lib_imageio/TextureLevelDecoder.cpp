/*
 * Turns the level 0 bytes of a texture into an image, choosing the decoder by the layout the
 * container reports. The byte count is compared with the expected size before anything is decoded.
 * Uncompressed RGB and RGBA pixels are expanded here; the other supported kinds go to their
 * codecs.
 */
#include "TextureLevelDecoder.h"

#include "AstcCodec.h"
#include "Error.h"
#include "EtcDecoder.h"
#include "EtcEncoder.h"
#include "PvrTexLibWrapper/PvrPixelFormat.h"
#include "PvrTexLibWrapper/PvrtcDecoder.h"

namespace QtUniversalImageLoader {

QImage TextureLevelDecoder::decode(const KtxContainer& texture)
{
    const KtxContainer::Layout layout = texture.layout();
    const qint64 expected = texture.expectedLevelSize();
    // The match must be exact, because the copy loop below takes its row length from expected and
    // reads level0 without further bounds checks.
    if (expected < 0 || texture.level0.size() != expected)
        throw Error(QStringLiteral("Unsupported texture format"));
    const int width = texture.width, height = texture.height;
    using Kind = KtxContainer::Kind;
    switch (layout.kind) {
    case Kind::Rgba8:
    case Kind::Rgb8: {
        QImage image(width, height, QImage::Format_RGBA8888);
        // QImage reports a failed allocation by being null, and scanLine would then have no memory
        // to give.
        if (image.isNull())
            throw Error(QStringLiteral("Out of memory"));
        const int channels = layout.blockBytes;
        // Taking the stride from the level size steps over any row padding: an RGB8 row 3 pixels
        // wide that occupies 12 bytes has 9 read and 3 passed over.
        const qint64 rowBytes = expected / height;
        for (int y = 0; y < height; ++y) {
            const auto* src = reinterpret_cast<const uchar*>(texture.level0.constData()) + y * rowBytes;
            uchar* dst = image.scanLine(y);
            for (int x = 0; x < width; ++x, src += channels, dst += 4) {
                dst[0] = src[0];
                dst[1] = src[1];
                dst[2] = src[2];
                // Three-channel pixels have no fourth byte to read, so they become opaque.
                dst[3] = channels == 4 ? src[3] : 255;
            }
        }
        return image;
    }
    case Kind::Etc1: return EtcDecoder::decode(texture.level0, width, height, EtcEncoder::Etc1);
    case Kind::Etc2Rgb: return EtcDecoder::decode(texture.level0, width, height, EtcEncoder::Etc2Rgb);
    case Kind::Etc2RgbA1: return EtcDecoder::decode(texture.level0, width, height, EtcDecoder::Etc2RgbA1);
    case Kind::Etc2Rgba: return EtcDecoder::decode(texture.level0, width, height, EtcEncoder::Etc2Rgba);
    case Kind::Astc:
        return AstcCodec::decompress(texture.level0, width, height, layout.blockWidth, layout.blockHeight, layout.srgb);
    case Kind::PvrPixels:
        return PvrPixelFormat::decode(layout.pvrFormat, texture.packedLevel(), width, height, layout.srgb);
    case Kind::Pvrtc1:
    case Kind::Pvrtc2:
        // A PVRTC block is 8 bytes, so its width tells the bit rate: 64 bits over 8x4 pixels make
        // 2 bits per pixel, over 4x4 they make 4.
        return PvrtcDecoder::decode(texture.level0, width, height, layout.blockWidth == 8 ? 2 : 4,
                                    layout.kind == Kind::Pvrtc1 ? PvrtcDecoder::Pvrtc1 : PvrtcDecoder::Pvrtc2);
    default: throw Error(QStringLiteral("Unsupported texture format"));
    }
}

} // namespace QtUniversalImageLoader

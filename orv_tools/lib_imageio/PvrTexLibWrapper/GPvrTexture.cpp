/*
 * Builds one texture from an image or from a header with its level bytes, re-encodes it to another
 * pixel format, and hands it out as an image or as container bytes. Both constructors leave a
 * complete RGBA or encoded texture in m_texture, which the other instance methods work from.
 * transcode() goes through decodedLevel() and replaces the format and the bytes together; the
 * savers serialise whatever m_texture then holds. The static readers build no texture: they look
 * at the first bytes, rewind, and pass the stream to the reader of that container.
 */
#include "GPvrTexture.h"

#include "AtomicFileWriter.h"
#include "DdsFile.h"
#include "Error.h"
#include "GpuTextureErrors.h"
#include "KtxContainer.h"
#include "KtxFormatTable.h"
#include "KtxReader.h"
#include "PvrPixelFormat.h"
#include "PvrV3File.h"
#include "TextureFormatCodes.h"
#include "TextureStream.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace QtUniversalImageLoader {

namespace {

// The length is given because the literal starts with a zero byte and would otherwise end up
// empty.
const QByteArray flippedY("\x00\x01\x00", 3);

// Copies row by row, so the result is tight at width * 4 bytes whatever the image's stride. The
// qsizetype casts keep the products out of int range trouble for large images.
QByteArray rowsOf(const QImage& rgba)
{
    QByteArray bytes(qsizetype(rgba.width()) * rgba.height() * 4, Qt::Uninitialized);
    for (int y = 0; y < rgba.height(); ++y)
        memcpy(bytes.data() + qsizetype(y) * rgba.width() * 4, rgba.constScanLine(y), size_t(rgba.width()) * 4);
    return bytes;
}

// Header fields and level 0 of a format of KtxFormatTable.
void setTableFormat(KtxContainer& k, const KtxFormatTable::Entry& e, const PvrTextureData& t, bool srgb)
{
    if (k.version == 1) {
        // A zero sRGB code means the table has no sRGB variant, and the linear code is written
        // instead.
        k.glInternalFormat = srgb && e.glInternalFormatSrgb ? e.glInternalFormatSrgb : e.glInternalFormat;
        k.glFormat = e.glFormat;
        k.glType = e.glType;
        k.glTypeSize = e.glTypeSize;
        k.glBaseInternalFormat = e.glBaseInternalFormat;
    } else {
        k.vkFormat = srgb && e.vkFormatSrgb ? e.vkFormatSrgb : e.vkFormat;
        if (e.swizzle[0] != '\0')
            k.setText("KTXswizzle", e.swizzle);
    }
    // layout() has nothing but the container to work from, so the format fields above must be set
    // first.
    const KtxContainer::Layout layout = k.layout();
    // KTX 1 aligns rows of uncompressed pixels to 4 bytes: three RGB888 pixels take 12 bytes, not
    // 9. Block formats and KTX 2 take the level as it is.
    k.level0 = k.version == 1 && layout.blockWidth == 1
                   ? KtxContainer::paddedRows(t.level(0), t.width, t.height, layout.blockBytes)
                   : t.level(0);
}

// The KTX container of a texture of RGBA8, ETC, ASTC, PVRTC or KtxFormatTable pixels; none for
// other formats.
std::optional<KtxContainer> toKtx(const PvrTextureData& t, int version)
{
    const bool srgb = t.colourSpace == PvrTextureData::Srgb;
    const int colorSpace = srgb ? 2 : 1;
    KtxContainer k;
    k.version = version;
    k.width = t.width;
    k.height = t.height;
    k.premultiplied = t.premultiplied;
    const quint64 f = t.pixelFormat;
    // Stays -1 when the format has no texture code. The chains below compare code with upper
    // bounds, so they rely on the codes ascending from RGBA8 through ETC and ASTC to PVRTC. PVRTC
    // formats count from 0 and f is unsigned, so one bound selects them.
    int code = -1;
    if (f == PvrPixelFormat::Rgba8888)
        code = 0;
    else if (f == PvrPixelFormat::Etc1)
        code = EtcCode1;
    else if (f == PvrPixelFormat::Etc2Rgb || f == PvrPixelFormat::Etc2Rgba)
        code = f == PvrPixelFormat::Etc2Rgb ? Etc2RgbCode : Etc2RgbaCode;
    else if (f >= PvrPixelFormat::Astc4x4 && f <= PvrPixelFormat::Astc12x12)
        code = FirstAstcCode + int(f - PvrPixelFormat::Astc4x4);
    else if (f <= PvrPixelFormat::Pvrtc2_4bpp)
        code = FirstPvrtcCode + int(f);
    const KtxFormatTable::Entry* entry = KtxFormatTable::byPvrFormat(f);
    // ETC1 is refused in version 2, which names formats by vkFormat, as Vulkan has no ETC1 format.
    if ((code < 0 && !entry) || (version == 2 && code == EtcCode1))
        return std::nullopt;
    if (version == 1) {
        if (!entry) {
            k.glInternalFormat = quint32(code == 0 ? toGlFormat(colorSpace)
                                         : code <= Etc2RgbaCode ? etcGlFormat(code, colorSpace)
                                         : code <= LastAstcCode ? toGlAstcFormat(code, colorSpace)
                                                                : pvrtcGlFormat(code, colorSpace));
            if (code == 0) {
                k.glType = 0x1401;
                k.glFormat = 0x1908;
            }
            // The PVRTC1 formats without alpha are the first and third of the PVRTC codes; the
            // others count as RGBA.
            const bool rgbOnly = code == EtcCode1 || code == Etc2RgbCode || code == FirstPvrtcCode
                                 || code == FirstPvrtcCode + 2;
            k.glBaseInternalFormat = rgbOnly ? 0x1907 : 0x1908;
        }
        // Just the exact flippedY bytes give "up"; any other orientation is written as top-down.
        k.setText("KTXorientation", t.orientation == flippedY ? "S=r,T=u" : "S=r,T=d");
        if (t.premultiplied)
            k.keyValues.insert("KTXpremultipliedAlpha", QByteArray("\x01\x00\x00\x00", 4));
    } else {
        // Vulkan numbers ASTC formats in pairs, linear then sRGB, in the order of the texture
        // codes. 5x5 is the third block size, so it gives 157 + 2 * 2 = 161, or 162 for sRGB.
        if (!entry)
            k.vkFormat = quint32(code == 0 ? toVkFormat(colorSpace)
                                 : code <= Etc2RgbaCode ? etcVkFormat(code, colorSpace)
                                 : code <= LastAstcCode ? 157 + 2 * (code - FirstAstcCode) + (srgb ? 1 : 0)
                                                        : pvrtcVkFormat(code, colorSpace));
        k.setText("KTXorientation", t.orientation == flippedY ? "ru" : "rd");
    }
    k.setText("KTXwriter", QCoreApplication::applicationName().toUtf8());
    if (entry)
        setTableFormat(k, *entry, t, srgb);
    else
        k.level0 = t.level(0);
    return k;
}

} // namespace

GPvrTexture::GPvrTexture(const PvrTextureData& header, const QByteArray& data, const QString& name)
    : m_texture(header)
    , m_name(name)
{
    m_texture.data = data;
    // At most 32 levels keeps the shift by level in decodedLevel() below the width of an int. The
    // product is taken in 64 bits so that huge sides cannot wrap past the limit.
    const bool sized = header.width > 0 && header.height > 0 && header.mipLevels > 0 && header.mipLevels <= 32 &&
                       qint64(header.width) * header.height <= PvrTextureData::MaxPixels;
    // The order matters: totalSize() is not evaluated for dimensions that failed the check above.
    if (!sized || m_texture.totalSize() != data.size())
        throw Error(QStringLiteral("Provided pointer to texture data is invalid"));
}

// m_pixelFormat holds the colour space, not a format: 2 is sRGB, and transcode() reads it.
// premultiplied is just recorded; no pixel is multiplied here. m_name stays empty, so errors carry
// no prefix.
GPvrTexture::GPvrTexture(const QImage& image, bool flipY, bool premultiplied, int colorSpace)
    : m_pixelFormat(colorSpace)
{
    const QImage rgba = (flipY ? image.mirrored(false, true) : image).convertToFormat(QImage::Format_RGBA8888);
    // A null image given by the caller ends here too, as converting it yields null again.
    if (rgba.isNull())
        throw Error(QStringLiteral("Out of memory."));
    m_texture.pixelFormat = PvrPixelFormat::Rgba8888;
    m_texture.width = rgba.width();
    m_texture.height = rgba.height();
    m_texture.colourSpace = colorSpace == 2 ? PvrTextureData::Srgb : PvrTextureData::Linear;
    m_texture.premultiplied = premultiplied;
    if (flipY)
        m_texture.orientation = flippedY;
    m_texture.data = rowsOf(rgba);
}

GPvrTexture::~GPvrTexture() = default;

namespace {

// The first bytes of the stream, which is started again.
QByteArray magicOf(TextureStream& stream)
{
    // A stream shorter than four bytes leaves a shorter array. The rewind is needed because the
    // container readers start from the first byte.
    QByteArray magic(4, Qt::Uninitialized);
    magic.truncate(qsizetype(stream.readUpTo(magic.data(), magic.size())));
    stream.seek(0);
    return magic;
}

} // namespace

QImage GPvrTexture::readImage(TextureStream& stream)
{
    const QByteArray magic = magicOf(stream);
    if (PvrV3File::looksLike(magic))
        return readPvr(stream);
    // Content that is neither PVR nor DDS goes to the KTX reader, whose Error the caller then
    // sees.
    QImage image = DdsFile::looksLike(magic) ? DdsFile::decode(stream) : KtxReader::decode(stream);
    return std::move(image).convertToFormat(QImage::Format_ARGB32);
}

QSize GPvrTexture::readSize(TextureStream& stream)
{
    // The tests must keep the order used in readImage(), so that both agree on the container.
    const QByteArray magic = magicOf(stream);
    if (PvrV3File::looksLike(magic))
        return PvrV3File::readSize(stream);
    return DdsFile::looksLike(magic) ? DdsFile::readSize(stream) : KtxContainer::readSize(stream);
}

QImage GPvrTexture::readPvr(TextureStream& stream)
{
    const PvrTextureData t = PvrV3File::readHeader(stream);
    const qint64 total = t.totalSize();
    // All levels are demanded before level 0 is decoded, so truncated data fails before the image
    // is allocated.
    stream.require(total);
    QImage image = PvrPixelFormat::decode(t.pixelFormat, stream, t.width, t.height,
                                          t.colourSpace == PvrTextureData::Srgb);
    // Level 0 comes first, so the rest is skipped. A 4x4 RGBA8888 texture of three levels has 64 +
    // 16 + 4 = 84 bytes, of which 20 are skipped.
    stream.skip(total - t.levelSize(0));
    // Converted in place: the image is not shared.
    return std::move(image).convertToFormat(QImage::Format_ARGB32);
}

Error GPvrTexture::failure(const QString& message) const
{
    return Error(m_name.isEmpty() ? message : m_name + QStringLiteral(": ") + message);
}

quint64 GPvrTexture::toPvrPixelFormat(int code)
{
    return PvrPixelFormat::fromTextureCode(code);
}

void GPvrTexture::transcode(quint64 pixelFormat, int quality)
{
    // A 1x1 level serves as a probe: a negative size marks a format without a known layout,
    // refused before anything is decoded.
    if (PvrPixelFormat::levelSize(pixelFormat, 1, 1) < 0)
        throw GpuTextureErrors::transcodeFailed();
    const bool srgb = m_pixelFormat == 2;
    // Collected apart from m_texture, because decodedLevel() still reads the old bytes and format.
    // If a level throws, the texture stays unchanged.
    QByteArray levels;
    for (int level = 0; level < m_texture.mipLevels; ++level)
        levels += PvrPixelFormat::encode(pixelFormat, decodedLevel(level), srgb, quality);
    m_texture.pixelFormat = pixelFormat;
    m_texture.colourSpace = srgb ? PvrTextureData::Srgb : PvrTextureData::Linear;
    m_texture.data = levels;
}

QImage GPvrTexture::toImage()
{
    return decodedLevel(0).convertToFormat(QImage::Format_ARGB32);
}

QImage GPvrTexture::decodedLevel(int level) const
{
    try {
        // The shorter side reaches zero first and is held at 1: level 2 of an 8x2 texture is 2x1.
        return PvrPixelFormat::decode(m_texture.pixelFormat, m_texture.level(level), std::max(1, m_texture.width >> level),
                                      std::max(1, m_texture.height >> level), m_texture.colourSpace == PvrTextureData::Srgb)
            .convertToFormat(QImage::Format_RGBA8888);
    } catch (const Error& e) {
        // This message concerns the processor rather than the texture, so it passes on unchanged
        // and without the name.
        if (e.message().contains(QLatin1String("AVX2")))
            throw;
        // Depends on the wording of the decoders' errors: a text starting with "Out of memory" is
        // kept apart, and the rest become one message.
        throw failure(e.message().startsWith(QLatin1String("Out of memory")) ? QStringLiteral("Out of memory.")
                                                                              : QStringLiteral("Failed to decode texture."));
    }
}

QByteArray GPvrTexture::pvrData() const
{
    return PvrV3File::serialize(m_texture);
}

QByteArray GPvrTexture::ktxData() const
{
    // No container means an empty array, which saveToFile() reports as false.
    const auto k = toKtx(m_texture, 1);
    return k ? k->serialize() : QByteArray();
}

QByteArray GPvrTexture::ktx2Data() const
{
    const auto k = toKtx(m_texture, 2);
    return k ? k->serialize() : QByteArray();
}

bool GPvrTexture::saveToFile(const QString& path) const
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    QByteArray bytes;
    try {
        if (suffix == QLatin1String("pvr"))
            bytes = pvrData();
        else if (suffix == QLatin1String("dds"))
            bytes = DdsFile::serialize(m_texture);
        else if (suffix == QLatin1String("ktx"))
            bytes = ktxData();
        else if (suffix == QLatin1String("ktx2"))
            bytes = ktx2Data();
        // Covers an unknown suffix as well as a format the container cannot hold. Returning before
        // the write keeps an existing file from being replaced by an empty one.
        if (bytes.isEmpty())
            return false;
        AtomicFileWriter::write(path, bytes, QStringLiteral("%1: Failed to write file"));
    } catch (const Error&) {
        return false;
    }
    return true;
}

QByteArray GPvrTexture::mipLevelsData() const
{
    return m_texture.data;
}

} // namespace QtUniversalImageLoader

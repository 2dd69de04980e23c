#include "GPvrTexture.h"

#include "AtomicFileWriter.h"
#include "DdsFile.h"
#include "Error.h"
#include "GpuTextureErrors.h"
#include "ImageFileBytes.h"
#include "KtxContainer.h"
#include "PvrPixelFormat.h"
#include "PvrV3File.h"
#include "TextureFormatCodes.h"
#include "TextureLevelDecoder.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <optional>

namespace QtUniversalImageLoader {

namespace {

const QByteArray flippedY("\x00\x01\x00", 3);

QByteArray rowsOf(const QImage& rgba)
{
    QByteArray bytes(qsizetype(rgba.width()) * rgba.height() * 4, Qt::Uninitialized);
    for (int y = 0; y < rgba.height(); ++y)
        memcpy(bytes.data() + qsizetype(y) * rgba.width() * 4, rgba.constScanLine(y), size_t(rgba.width()) * 4);
    return bytes;
}

// A KTX file's level 0 as an RGBA 8:8:8:8 texture.
PvrTextureData fromKtx(const QByteArray& bytes)
{
    const KtxContainer k = KtxContainer::parse(bytes);
    PvrTextureData t;
    const QImage image = TextureLevelDecoder::decode(k);
    t.pixelFormat = PvrPixelFormat::Rgba8888;
    t.width = image.width();
    t.height = image.height();
    t.colourSpace = k.layout().srgb ? PvrTextureData::Srgb : PvrTextureData::Linear;
    t.data = rowsOf(image);
    return t;
}

// The KTX container of a texture of RGBA8, ETC or ASTC pixels; none for other formats.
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
    int code = -1;
    if (f == PvrPixelFormat::Rgba8888)
        code = 0;
    else if (f == PvrPixelFormat::Etc1)
        code = EtcCode1;
    else if (f == PvrPixelFormat::Etc2Rgb || f == PvrPixelFormat::Etc2Rgba)
        code = f == PvrPixelFormat::Etc2Rgb ? Etc2RgbCode : Etc2RgbaCode;
    else if (f >= PvrPixelFormat::Astc4x4 && f <= PvrPixelFormat::Astc12x12)
        code = FirstAstcCode + int(f - PvrPixelFormat::Astc4x4);
    if (code < 0 || (version == 2 && code == EtcCode1))
        return std::nullopt;
    if (version == 1) {
        k.glInternalFormat = quint32(code == 0 ? toGlFormat(colorSpace)
                                     : code <= Etc2RgbaCode ? etcGlFormat(code, colorSpace)
                                                            : toGlAstcFormat(code, colorSpace));
        if (code == 0) {
            k.glType = 0x1401;
            k.glFormat = 0x1908;
        }
        k.glBaseInternalFormat = (code == EtcCode1 || code == Etc2RgbCode) ? 0x1907 : 0x1908;
        k.setText("KTXorientation", t.orientation == flippedY ? "S=r,T=u" : "S=r,T=d");
        if (t.premultiplied)
            k.keyValues.insert("KTXpremultipliedAlpha", QByteArray("\x01\x00\x00\x00", 4));
    } else {
        k.vkFormat = quint32(code == 0 ? toVkFormat(colorSpace)
                             : code <= Etc2RgbaCode ? etcVkFormat(code, colorSpace)
                                                    : 157 + 2 * (code - FirstAstcCode) + (srgb ? 1 : 0));
        k.setText("KTXorientation", t.orientation == flippedY ? "ru" : "rd");
    }
    k.setText("KTXwriter", QCoreApplication::applicationName().toUtf8());
    k.level0 = t.level(0);
    return k;
}

} // namespace

GPvrTexture::GPvrTexture(const QString& path)
    : m_name(path)
{
    const QByteArray bytes = ImageFileBytes::read(path, QStringLiteral("Couldn't load texture: ") + path);
    try {
        if (PvrV3File::looksLike(bytes))
            m_texture = PvrV3File::parse(bytes);
        else if (DdsFile::looksLike(bytes))
            m_texture = DdsFile::parse(bytes);
        else
            m_texture = fromKtx(bytes);
    } catch (const Error& e) {
        if (e.message().startsWith(QLatin1String("Out of memory")))
            throw failure(QStringLiteral("Out of memory."));
        throw Error(QStringLiteral("Couldn't load texture: ") + path);
    }
}

GPvrTexture::GPvrTexture(const QByteArray& data, const QString& name)
    : m_name(name)
{
    try {
        m_texture = PvrV3File::parse(data);
    } catch (const Error& e) {
        if (e.message().startsWith(QLatin1String("Out of memory")))
            throw failure(QStringLiteral("Out of memory."));
        throw Error(QStringLiteral("Provided pointer to texture data is invalid"));
    }
}

GPvrTexture::GPvrTexture(const QImage& image, bool flipY, bool premultiplied, int colorSpace)
    : m_pixelFormat(colorSpace)
{
    const QImage rgba = (flipY ? image.mirrored(false, true) : image).convertToFormat(QImage::Format_RGBA8888);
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
    if (PvrPixelFormat::levelSize(pixelFormat, 1, 1) < 0)
        throw GpuTextureErrors::transcodeFailed();
    const bool srgb = m_pixelFormat == 2;
    const QImage rgba = toImage().convertToFormat(QImage::Format_RGBA8888);
    QByteArray level = PvrPixelFormat::encode(pixelFormat, rgba, srgb, quality);
    m_texture.pixelFormat = pixelFormat;
    m_texture.mipLevels = 1;
    m_texture.colourSpace = srgb ? PvrTextureData::Srgb : PvrTextureData::Linear;
    m_texture.data = level;
}

QImage GPvrTexture::toImage()
{
    try {
        return PvrPixelFormat::decode(m_texture.pixelFormat, m_texture.level(0), m_texture.width, m_texture.height,
                                      m_texture.colourSpace == PvrTextureData::Srgb)
            .convertToFormat(QImage::Format_ARGB32);
    } catch (const Error& e) {
        if (e.message().contains(QLatin1String("AVX2")))
            throw;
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

#include "AstcFileReader.h"

#include "Error.h"
#include "ImageFileBytes.h"
#include "KtxTextureWrapper.h"
#include "TextureFormatCodes.h"

#include <QtEndian>

namespace QtUniversalImageLoader {

namespace {

int le24(const char* p)
{
    const auto* u = reinterpret_cast<const uchar*>(p);
    return u[0] | u[1] << 8 | u[2] << 16;
}

} // namespace

QImage AstcFileReader::decode(const QByteArray& bytes, const QString& path)
{
    if (bytes.size() < 16)
        throw Error(QStringLiteral("%1: File too small to be a valid ASTC file").arg(path));
    const char* h = bytes.constData();
    if (qFromLittleEndian<quint32>(h) != 0x5CA1AB13u)
        throw Error(QStringLiteral("%1: Invalid ASTC magic number").arg(path));
    const int blockWidth = uchar(h[4]), blockHeight = uchar(h[5]);
    const int width = le24(h + 7), height = le24(h + 10);
    const int vkFormat = astcVkFormatForBlock(blockWidth, blockHeight);
    KtxTextureWrapper texture;
    texture.fromCompressedData(bytes.mid(16), width, height, quint32(vkFormat));
    return texture.ktxToImage();
}

QImage AstcFileReader::read(const QString& path, const QString&, ReadInfo* info)
{
    const QByteArray bytes = ImageFileBytes::read(path, QStringLiteral("%1: Failed to open ASTC file").arg(path));
    if (bytes.size() >= 16 && qFromLittleEndian<quint32>(bytes.constData()) == 0x5CA1AB13u && info)
        info->format = QStringLiteral("astc");
    return decode(bytes, path);
}

} // namespace QtUniversalImageLoader

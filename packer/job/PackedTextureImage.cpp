#include "PackedTextureImage.h"

#include <Error.h>
#include <GQImageEnhancements.h>
#include <ImageCache.h>
#include <ImageLoader.h>
#include <OutOfMemoryError.h>
#include <PackedSheet.h>
#include <PackerShapeBuilder.h>
#include <TextureSet.h>
#include <TextureSetGroup.h>

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <new>

namespace {

constexpr QRgb flatNormal = 0x007F7FFF;
// The bleed's distance transform keeps six buffers per pixel: three doubles of coverage and
// gradient, a double distance and two 16-bit offsets.
constexpr qint64 bleedBytesPerPixel = 4 * 8 + 2 * 2;

QImage argbImage(const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32);
    if (image.isNull() && !size.isEmpty())
        throw OutOfMemoryError();
    image.fill(0);
    return image;
}

bool hasAlpha(QRgb pixel)
{
    return pixel >= 0x01000000;
}

bool anyNotOpaque(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(row[x]) != 255)
                return true;
        }
    }
    return false;
}

// The size a source texture has in this slot's image: the group's packing frame at the slot's
// scale, in width and height alike.
QSize sizeInSlot(const QSize& frame, const OutputTextureSlot& slot)
{
    const QSize target = slot.targetSize();
    const QSize original = slot.originalSize();
    if (!frame.isValid() || target.width() <= 0 || target.height() <= 0)
        return QSize();
    return QSize(qRound(double(frame.width()) * original.width() / target.width()),
                 qRound(double(frame.height()) * original.height() / target.height()));
}

QImage sourceTexture(const QString& path, const QSize& wantedSize)
{
    QImage image = ImageCache::image(path);
    if (image.isNull())
        throw Error(QStringLiteral("Failed to read texture %1").arg(path));
    if (wantedSize.isValid() && !wantedSize.isEmpty() && image.size() != wantedSize)
        image = image.scaled(wantedSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    image = image.convertToFormat(QImage::Format_ARGB32);
    if (image.isNull())
        throw OutOfMemoryError();
    return image;
}

void makeOpaque(QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] |= 0xFF000000u;
    }
    image.reinterpretAsFormat(QImage::Format_RGB32);
}

} // namespace

PackedTextureImage::PackedTextureImage(const OutputTextureSlot& slot)
    : m_slot(slot)
    , m_colour(argbImage(slot.originalSize()))
    , m_coverage(argbImage(slot.originalSize()))
{
}

void PackedTextureImage::paint(const PackedSheet& sheet)
{
    const int groupCount = int(sheet.groups().size());
    for (int index = 0; index < groupCount; ++index)
        paintGroup(sheet, index);
}

void PackedTextureImage::paintGroup(const PackedSheet& sheet, int groupIndex)
{
    const QSharedPointer<TextureSetGroup> group = sheet.groups().at(groupIndex);
    const TextureSet textures = group->textureSet();
    const int entry = indexOfTextureType(textures, m_slot.textureType());
    if (entry < 0)
        return;
    const QImage source =
        sourceTexture(textures.at(entry).filePath(), sizeInSlot(sheet.packingFrameOf(group), m_slot));
    const bool normals = isNormalMapType(m_slot.textureType());
    const double width = m_colour.width();
    const double height = m_colour.height();
    const QList<ShapePlacement> placements = sheet.placementsOf(group);
    const QList<UvShape> shapes = group->shapes();
    for (int j = 0; j < placements.size() && j < shapes.size(); ++j) {
        const ShapePlacement& placement = placements.at(j);
        const QPoint position(int(std::floor(placement.offsetU() * width + 0.5)),
                              int(std::floor(placement.offsetV() * height + 0.5)));
        QRect maskRect;
        const QImage mask = rasterizePolygons(shapes.at(j), source.size(), false, maskRect);
        const QImage maskPixels = mask.convertToFormat(QImage::Format_ARGB32);
        copyMaskedPixels(maskPixels, QPoint(0, 0), mask, m_coverage, maskRect.topLeft(), placement.rotation(), position,
                         false);
        copyMaskedPixels(source, maskRect.topLeft(), mask, m_colour, maskRect.topLeft(), placement.rotation(), position,
                         normals);
    }
    if (!m_hasTransparency)
        m_hasTransparency = anyNotOpaque(source);
}

void PackedTextureImage::finalize(const ExportSettings& settings)
{
    const QRgb background = isNormalMapType(m_slot.textureType()) ? flatNormal : 0;
    for (int y = 0; y < m_colour.height(); ++y) {
        auto* colour = reinterpret_cast<QRgb*>(m_colour.scanLine(y));
        const auto* coverage = reinterpret_cast<const QRgb*>(m_coverage.constScanLine(y));
        for (int x = 0; x < m_colour.width(); ++x) {
            if (!hasAlpha(colour[x]) && !hasAlpha(coverage[x]))
                colour[x] = background;
        }
    }
    const int distance = bleedDistance(m_slot.scale(), settings.meshDistance);
    if (distance != 0) {
        QImage bled;
        try {
            bled = GQImageEnhancements::bleed(m_colour.copy(), distance, 1);
        } catch (const std::bad_alloc&) {
            throw OutOfMemoryError();
        }
        if (!m_hasTransparency) {
            m_colour = bled;
        } else {
            for (int y = 0; y < m_colour.height(); ++y) {
                auto* colour = reinterpret_cast<QRgb*>(m_colour.scanLine(y));
                const auto* coverage = reinterpret_cast<const QRgb*>(m_coverage.constScanLine(y));
                const auto* bledRow = reinterpret_cast<const QRgb*>(bled.constScanLine(y));
                for (int x = 0; x < m_colour.width(); ++x) {
                    if (!hasAlpha(coverage[x]))
                        colour[x] = bledRow[x];
                }
            }
        }
    }
    if (!m_hasTransparency)
        makeOpaque(m_colour);
}

void PackedTextureImage::save(const QString& path, const ExportSettings& settings)
{
    finalize(settings);
    const QString format = settings.imageFormat;
    QtUniversalImageLoader::WriteOptions options;
    options.quality = format == QLatin1String("jpeg") ? settings.imageQuality : 100;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QtUniversalImageLoader::imageLoader()->write(path, format, m_colour, options);
}

qint64 PackedTextureImage::finishingBytes() const
{
    const qint64 pixels = qint64(m_colour.width()) * m_colour.height();
    return pixels * (3 * 4 + bleedBytesPerPixel);
}

bool PackedTextureImage::isNormalMapType(const QString& textureType)
{
    return textureType.compare(QLatin1String("normalmap"), Qt::CaseInsensitive) == 0;
}

int PackedTextureImage::bleedDistance(double slotScale, int meshDistance)
{
    return int(std::ceil(slotScale * (meshDistance * 0.5)));
}

QRgb PackedTextureImage::rotateNormalPixel(QRgb pixel, int rotation)
{
    const int red = qRed(pixel);
    const int green = qGreen(pixel);
    switch (rotation) {
    case 90:
        return qRgba(green, 255 - red, qBlue(pixel), qAlpha(pixel));
    case 180:
        return qRgba(255 - red, 255 - green, qBlue(pixel), qAlpha(pixel));
    case 270:
        return qRgba(255 - green, red, qBlue(pixel), qAlpha(pixel));
    default:
        return pixel;
    }
}

void copyMaskedPixels(const QImage& source, QPoint sourceOrigin, const QImage& mask, QImage& destination,
                      QPoint maskOrigin, int rotation, QPoint position, bool rotateNormals)
{
    if (rotation != 0 && rotation != 90 && rotation != 180 && rotation != 270)
        return;
    if (source.isNull() || mask.isNull() || destination.isNull())
        return;
    const bool turnNormals = rotateNormals && rotation != 0;
    const int lastColumn = source.width() - 1;
    const int lastRow = source.height() - 1;
    const QRect bounds = destination.rect();
    uchar* const destinationBits = destination.bits();
    const qsizetype destinationStride = destination.bytesPerLine();
    for (int my = 0; my < mask.height(); ++my) {
        const uchar* maskRow = mask.constScanLine(my);
        const auto* sourceRow =
            reinterpret_cast<const QRgb*>(source.constScanLine(qBound(0, sourceOrigin.y() + my, lastRow)));
        for (int mx = 0; mx < mask.width(); ++mx) {
            if (maskRow[mx] == 0)
                continue;
            const int sx = maskOrigin.x() + mx;
            const int sy = maskOrigin.y() + my;
            QPoint target;
            switch (rotation) {
            case 0:
                target = QPoint(position.x() + sx, position.y() + sy);
                break;
            case 90:
                target = QPoint(position.x() - 1 - sy, position.y() + sx);
                break;
            case 180:
                target = QPoint(position.x() - 1 - sx, position.y() - 1 - sy);
                break;
            default:
                target = QPoint(position.x() + sy, position.y() - 1 - sx);
                break;
            }
            if (!bounds.contains(target))
                continue;
            QRgb value = sourceRow[qBound(0, sourceOrigin.x() + mx, lastColumn)];
            if (turnNormals)
                value = PackedTextureImage::rotateNormalPixel(value, rotation);
            reinterpret_cast<QRgb*>(destinationBits + target.y() * destinationStride)[target.x()] = value;
        }
    }
}

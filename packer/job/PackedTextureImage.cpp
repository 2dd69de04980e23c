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

#include <algorithm>
#include <cmath>
#include <new>
#include <optional>
#include <utility>

namespace {

constexpr QRgb flatNormal = 0x007F7FFF;
// The bleed keeps a 16-bit offset per pixel of the rows within its distance: at most the whole
// image on a small image or a long distance.
constexpr qint64 bleedBytesPerPixel = 2;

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
    if (image.format() == QImage::Format_RGB32)
        return false;
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        if (std::any_of(row, row + width, [](QRgb pixel) { return pixel < 0xFF000000u; }))
            return true;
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
    QString failure;
    QImage image = ImageCache::image(path, &failure);
    if (image.isNull() && failure.isEmpty())
        throw Error(QStringLiteral("Failed to read texture %1").arg(path));
    if (image.isNull())
        throw Error(QStringLiteral("Failed to read texture %1: %2").arg(path, failure));
    if (wantedSize.isValid() && !wantedSize.isEmpty() && image.size() != wantedSize)
        image = image.scaled(wantedSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The painter reads opaque RGB32 as it is, which saves converting the whole texture.
    if (image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_ARGB32);
    if (image.isNull())
        throw OutOfMemoryError();
    return image;
}

// Pixels of alpha 0 take the background; then every pixel is opaque.
void makeOpaque(QImage& image, QRgb background)
{
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] = (hasAlpha(row[x]) ? row[x] : background) | 0xFF000000u;
    }
    image.reinterpretAsFormat(QImage::Format_RGB32);
}

// Where mask pixel (mx, my) lands on the destination: start + mx * along + my * across. Each
// quarter turn moves along a destination row or column, so a mask row is one straight run.
struct QuarterTurn
{
    qint64 startX;
    qint64 startY;
    int alongX;
    int alongY;
    int acrossX;
    int acrossY;

    // The mapping of source pixel (maskOrigin + (mx, my)) for the placement; none for a rotation
    // that is not a quarter turn.
    static std::optional<QuarterTurn> of(int rotation, QPoint maskOrigin, QPoint position)
    {
        const qint64 x = position.x();
        const qint64 y = position.y();
        const qint64 sx = maskOrigin.x();
        const qint64 sy = maskOrigin.y();
        switch (rotation) {
        case 0:
            return QuarterTurn{x + sx, y + sy, 1, 0, 0, 1};
        case 90:
            return QuarterTurn{x - 1 - sy, y + sx, 0, 1, -1, 0};
        case 180:
            return QuarterTurn{x - 1 - sx, y - 1 - sy, -1, 0, 0, -1};
        case 270:
            return QuarterTurn{x + sy, y - 1 - sx, 0, -1, 1, 0};
        default:
            return std::nullopt;
        }
    }
};

// Narrows the mask columns [range.first, range.second) to those whose coordinate
// start + column * step lies in [0, size).
std::pair<qint64, qint64> columnsInside(qint64 start, int step, int size, std::pair<qint64, qint64> range)
{
    if (step > 0)
        return {std::max(range.first, -start), std::min(range.second, size - start)};
    if (step < 0)
        return {std::max(range.first, start - size + 1), std::min(range.second, start + 1)};
    if (start < 0 || start >= size)
        return {0, 0};
    return range;
}

// SourcePixel is the source's storage type; toArgb turns one stored pixel into the written value.
template <typename SourcePixel, typename ToArgb>
void copyMaskedRows(const QImage& source, QPoint sourceOrigin, const QImage& mask, QImage& destination,
                    const QuarterTurn& turn, ToArgb toArgb)
{
    const int lastColumn = source.width() - 1;
    const int lastRow = source.height() - 1;
    const qsizetype stride = destination.bytesPerLine();
    const qsizetype step = turn.alongX * qsizetype(sizeof(QRgb)) + turn.alongY * stride;
    uchar* const bits = destination.bits();
    for (int my = 0; my < mask.height(); ++my) {
        const qint64 rowX = turn.startX + qint64(my) * turn.acrossX;
        const qint64 rowY = turn.startY + qint64(my) * turn.acrossY;
        const auto [from, to] = columnsInside(rowY, turn.alongY, destination.height(),
                                              columnsInside(rowX, turn.alongX, destination.width(), {0, mask.width()}));
        if (from >= to)
            continue;
        const uchar* maskRow = mask.constScanLine(my);
        const auto* sourceRow =
            reinterpret_cast<const SourcePixel*>(source.constScanLine(std::clamp(sourceOrigin.y() + my, 0, lastRow)));
        uchar* target = bits + (rowY + from * turn.alongY) * stride + (rowX + from * turn.alongX) * qint64(sizeof(QRgb));
        for (int mx = int(from); mx < int(to); ++mx, target += step) {
            if (maskRow[mx] != 0)
                *reinterpret_cast<QRgb*>(target) = toArgb(sourceRow[std::clamp(sourceOrigin.x() + mx, 0, lastColumn)]);
        }
    }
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
        copyMaskedPixels(mask, QPoint(0, 0), mask, m_coverage, maskRect.topLeft(), placement.rotation(), position, false);
        copyMaskedPixels(source, maskRect.topLeft(), mask, m_colour, maskRect.topLeft(), placement.rotation(), position,
                         normals);
    }
    if (!m_hasTransparency)
        m_hasTransparency = anyNotOpaque(source);
}

// Painting writes colour exactly where it writes coverage, so every uncovered pixel is still 0,
// and the bleed fills only pixels of alpha 0, each with a covered pixel's alpha. What is still
// at alpha 0 and uncovered after the bleed therefore takes the background in the one pass that
// follows it, the same result as filling the background before bleeding.
void PackedTextureImage::finalize(const ExportSettings& settings)
{
    const QRgb background = isNormalMapType(m_slot.textureType()) ? flatNormal : 0;
    QImage bled;
    const int distance = bleedDistance(m_slot.scale(), settings.meshDistance);
    if (distance != 0) {
        // With transparency, covered pixels of alpha 0 keep their painted values, so the bleed
        // works on a copy; otherwise on the image itself.
        try {
            bled = GQImageEnhancements::bleed(m_hasTransparency ? m_colour : std::move(m_colour), distance, 1);
        } catch (const std::bad_alloc&) {
            throw OutOfMemoryError();
        }
        if (!m_hasTransparency)
            m_colour = std::move(bled);
    }
    if (!m_hasTransparency) {
        makeOpaque(m_colour, background);
        return;
    }
    const int width = m_colour.width();
    for (int y = 0; y < m_colour.height(); ++y) {
        auto* colour = reinterpret_cast<QRgb*>(m_colour.scanLine(y));
        const auto* coverage = reinterpret_cast<const QRgb*>(m_coverage.constScanLine(y));
        const auto* bledRow = bled.isNull() ? nullptr : reinterpret_cast<const QRgb*>(bled.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            if (!hasAlpha(coverage[x]))
                colour[x] = bledRow && hasAlpha(bledRow[x]) ? bledRow[x] : background;
        }
    }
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

qint64 PackedTextureImage::finishingBytes(QSize imageSize)
{
    const qint64 pixels = qint64(qMax(0, imageSize.width())) * qMax(0, imageSize.height());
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
    if (source.isNull() || mask.isNull() || destination.isNull())
        return;
    const std::optional<QuarterTurn> turn = QuarterTurn::of(rotation, maskOrigin, position);
    if (!turn)
        return;
    // The pixel conversion is chosen once per call, not per pixel; storedPixel names the type.
    const auto copy = [&](auto storedPixel, auto toArgb) {
        using SourcePixel = decltype(storedPixel);
        if (rotateNormals && rotation != 0)
            copyMaskedRows<SourcePixel>(source, sourceOrigin, mask, destination, *turn, [&](SourcePixel pixel) {
                return PackedTextureImage::rotateNormalPixel(toArgb(pixel), rotation);
            });
        else
            copyMaskedRows<SourcePixel>(source, sourceOrigin, mask, destination, *turn, toArgb);
    };
    switch (source.format()) {
    case QImage::Format_ARGB32:
        copy(QRgb(), [](QRgb pixel) { return pixel; });
        break;
    case QImage::Format_RGB32:
        copy(QRgb(), [](QRgb pixel) { return pixel | 0xFF000000u; });
        break;
    case QImage::Format_Alpha8:
        copy(uchar(), [](uchar alpha) { return QRgb(alpha) << 24; });
        break;
    default:
        copyMaskedPixels(source.convertToFormat(QImage::Format_ARGB32), sourceOrigin, mask, destination, maskOrigin,
                         rotation, position, rotateNormals);
        break;
    }
}

/*
 * Checks a packed sheet using only the placements it records. One path turns every placed shape
 * back into a sprite and a placement, in two lists that run in step. The other rasterises a single
 * shape twice, once as the reserved mask of its placed sprite and once as painted pixels sent
 * through the placement's UV mapping, and counts where the two disagree. Both take the sheet size
 * from the first texture and the packing frame from the shape's group, so pixels and UVs share one
 * scale.
 */
#include "SheetChecks.h"

#include "PlacementCheck.h"

#include <PackerShapeBuilder.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace SheetTesting {

namespace {

QSize sheetSizeOf(const PackedSheet& sheet)
{
    return sheet.textures().isEmpty() ? QSize() : sheet.textures().first().targetSize();
}

// Pixels whose centre lies inside the placed sprite (odd-even, no anti-aliasing).
QImage reservedMask(const PackerInputShape& sprite, const ShapePlacement& placement, const QSize& sheetSize)
{
    QImage mask(sheetSize, QImage::Format_Alpha8);
    // A QImage of a given size starts with undefined contents, so without this fill stray values
    // would read as reserved pixels.
    mask.fill(0);
    QPainter painter(&mask);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    const SpritePlacement placed = SpritePlacement::fromTranslation(&sprite, placement.position(), placement.rotation());
    for (const PolyShape& shape : sprite.shapes()) {
        // Outline and holes go into one path because QPainterPath fills odd-even by default: a
        // point inside a hole is enclosed twice and stays clear. A path per shape keeps
        // overlapping shapes from cancelling each other.
        QPainterPath path;
        path.addPolygon(QPolygonF(
            Polyvane::testing::placedPolygon(shape.outline(), placed.rotation, placed.translation())));
        for (const QPolygon& hole : shape.holes())
            path.addPolygon(QPolygonF(Polyvane::testing::placedPolygon(hole, placed.rotation, placed.translation())));
        painter.drawPath(path);
    }
    return mask;
}

} // namespace

RebuiltSheet rebuildSheet(const PackedSheet& sheet)
{
    RebuiltSheet rebuilt;
    rebuilt.size = sheetSizeOf(sheet);
    for (const QSharedPointer<TextureSetGroup>& group : sheet.groups()) {
        const QList<ShapePlacement> placements = sheet.placementsOf(group);
        for (int index = 0; index < placements.size(); ++index) {
            auto sprite = QSharedPointer<PackerInputShape>::create(group, index, sheet.packingFrameOf(group));
            rebuilt.sprites.append(sprite);
            // The placement is given a plain pointer; the shared pointer appended to sprites keeps
            // the object alive while the returned sheet exists.
            rebuilt.placements.append(SpritePlacement::fromTranslation(sprite.get(), placements[index].position(),
                                                                       placements[index].rotation()));
        }
    }
    return rebuilt;
}

FrameReport checkFrame(const PackedSheet& sheet, const QSharedPointer<TextureSetGroup>& group, int index)
{
    FrameReport report;
    const QSize sheetSize = sheetSizeOf(sheet);
    const QSize frame = sheet.packingFrameOf(group);
    // The index selects both the placement and the group's shape, so it must be valid for the
    // group's shapes.
    const ShapePlacement placement = sheet.placementsOf(group).value(index);
    const PackerInputShape sprite(group, index, frame);
    const QImage reserved = reservedMask(sprite, placement, sheetSize);

    QRect imageRect;
    const QImage painted = rasterizePolygons(group->shapes()[index], frame, false, imageRect);
    for (int y = 0; y < painted.height(); ++y) {
        for (int x = 0; x < painted.width(); ++x) {
            if (qAlpha(painted.pixel(x, y)) == 0)
                continue;
            ++report.painted;
            // The half pixel addresses the pixel centre. With imageRect.x() 10, x 2 and a frame
            // 100 wide, u is 12.5 / 100 = 0.125.
            const QPointF uv((imageRect.x() + x + 0.5) / frame.width(), (imageRect.y() + y + 0.5) / frame.height());
            const QPointF onSheet = placement.map(uv);
            // Rounds down rather than towards zero: -0.3 becomes -1 and is rejected below, where a
            // bare int cast would give pixel 0.
            const QPoint pixel(int(std::floor(onSheet.x() * sheetSize.width())),
                               int(std::floor(onSheet.y() * sheetSize.height())));
            // The bounds test must come first, since the mask can only be read inside its own
            // rectangle.
            if (!reserved.rect().contains(pixel) || qAlpha(reserved.pixel(pixel)) == 0)
                ++report.paintedUnreserved;
        }
    }

    // All four corners are mapped because a turn can make any of them the leftmost or topmost.
    double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (const QPointF& corner : {QPointF(0, 0), QPointF(1, 0), QPointF(0, 1), QPointF(1, 1)}) {
        const QPointF mapped = placement.map(corner);
        left = std::min(left, mapped.x() * sheetSize.width());
        right = std::max(right, mapped.x() * sheetSize.width());
        top = std::min(top, mapped.y() * sheetSize.height());
        bottom = std::max(bottom, mapped.y() * sheetSize.height());
    }
    constexpr double slack = 1e-9;
    for (int y = 0; y < reserved.height(); ++y) {
        for (int x = 0; x < reserved.width(); ++x) {
            if (qAlpha(reserved.pixel(x, y)) == 0)
                continue;
            ++report.reserved;
            // A pixel spans x to x + 1. For a square from 10 to 20, pixels 10 to 19 pass, while 20
            // fails because 21 exceeds the right edge.
            if (x < left - slack || y < top - slack || x + 1 > right + slack || y + 1 > bottom + slack)
                ++report.reservedOutsideUvRect;
        }
    }
    return report;
}

} // namespace SheetTesting

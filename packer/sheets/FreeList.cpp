/*
 * Keeps track of the free space on a sheet while items are placed one after another. A query walks
 * the blocks from the smallest up and remembers the index where it stopped; placeSprite then
 * replaces the block at that index with what is left of it after the cut. So a query has to come
 * before each placement, and the caller decides whether the item really fits the block it was
 * offered. Clipper does the polygon work, and results are snapped to whole pixels before they
 * become blocks.
 */
#include "FreeList.h"

#include <ClipperGeometry.h>
#include <GLogStream.h>
#include <PolygonFunctions.h>
#include <PolygonOptimizer.h>
#include <SimplifyFreePolygon.h>
#include <TracerError.h>

#include <algorithm>

namespace {

// The cut shape is simplified in hundredths of a pixel.
constexpr int cutScale = 100;
constexpr int cutTolerance = 1000000;
// Extra distance around a cut so that rounding never leaves free space touching the item.
constexpr double cutMargin = 0.4;
constexpr double roundMiterLimit = 2.0;

int vertexCount(const Clip::Paths64& paths)
{
    return int(pathsPointCount(paths));
}

} // namespace

// Bounds and area are computed once here, since searching and sorting read them again and again.
FreeList::Block::Block(const Clip::Paths64& paths)
    : bounds(pathsBounds(paths)), area(pathsArea(paths)), paths(paths)
{
}

QString FreeList::Block::toString() const
{
    return QStringLiteral("%1x%2 (%3 vertices)").arg(bounds.width()).arg(bounds.height()).arg(vertexCount(paths));
}

bool FreeList::blockLess(const BlockPointer& a, const BlockPointer& b)
{
    if (a->area != b->area)
        return a->area < b->area;
    if (a->bounds.x() != b->bounds.x())
        return a->bounds.x() < b->bounds.x();
    return a->bounds.y() < b->bounds.y();
}

void FreeList::reset(int width, int height, int padding, bool allowRotation)
{
    m_width = width;
    m_height = height;
    m_padding = padding;
    m_allowRotation = allowRotation;
    m_currentIndex = 0;
    // With no bound item, nextPosition returns null until firstPosition is called.
    m_boundItem.reset();
    m_blocks.clear();
    m_blocks.append(BlockPointer::create(initialArea()));
}

Clip::Paths64 FreeList::initialArea() const
{
    Clip::Path64 rect;
    // A 100 x 50 sheet with padding 2 gives a 96 x 46 rectangle at (2, 2).
    makeRectPath(rect, m_padding, m_padding, m_width - 2 * m_padding, m_height - 2 * m_padding);
    return {rect};
}

FreeList::BlockPointer FreeList::firstPosition(const std::shared_ptr<const PolyPackerItem>& item)
{
    m_boundItem = item;
    return positionFrom(0);
}

FreeList::BlockPointer FreeList::nextPosition()
{
    return positionFrom(m_currentIndex + 1);
}

FreeList::BlockPointer FreeList::positionFrom(int index)
{
    const std::shared_ptr<const PolyPackerItem> item = m_boundItem.lock();
    for (int i = index;; ++i) {
        // The index is stored before the tests, so a search that runs out of blocks leaves it at
        // or past the end, where placeSprite finds nothing to cut.
        m_currentIndex = i;
        if (i >= m_blocks.size() || !item)
            return {};
        if (canTake(*m_blocks[i], *item))
            return m_blocks[i];
    }
}

// A cheap filter by necessary conditions; a block that passes may still have the wrong shape for
// the item.
bool FreeList::canTake(const Block& block, const PolyPackerItem& item) const
{
    if (item.area > block.area)
        return false;
    const QSize b = block.bounds.size();
    const QSize s = item.bounds.size();
    if (b.width() >= s.width() && b.height() >= s.height())
        return true;
    // A 40 x 10 item enters a 12 x 50 block only by a quarter turn: 50 >= 40 and 12 >= 10.
    return m_allowRotation && b.height() >= s.width() && b.width() >= s.height();
}

void FreeList::placeSprite(const PolyPackerItem& item, const QPoint& position, int padding)
{
    const BlockPointer block = m_blocks.value(m_currentIndex);
    if (!block)
        return;
    const QList<BlockPointer> pieces = splitBlock(*block, cutShape(item, position, padding));
    // Removal goes by pointer, and the local copy keeps the block alive. The sort below may put
    // another block at m_currentIndex, so the index is stale until the next query.
    m_blocks.removeAll(block);
    m_blocks.append(pieces);
    std::stable_sort(m_blocks.begin(), m_blocks.end(), blockLess);
}

Clip::Paths64 FreeList::cutShape(const PolyPackerItem& item, const QPoint& position, int padding) const
{
    Clip::Paths64 cut = item.outline;
    translatePaths(cut, scaledPoint(position.x(), position.y(), fixedPointScale));
    // Padding 2 grows the outline by 2.4; round joins hold that distance around corners.
    inflatePathsBy(cut, cut, padding + cutMargin, Clip::JoinType::Round, roundMiterLimit);

    // Simplifying only lets an outline grow, so the free space never reaches into the item.
    const QList<QPolygon> polygons = pathsToPolygons(cut, cutScale);
    PolygonOptimizer optimizer;
    for (qsizetype i = 0; i < polygons.size(); ++i) {
        // Holes wind the other way. Growing one would shrink the cut and free space the item
        // needs, so holes keep their exact form.
        if (!hasPositiveOrientation(polygons[i]))
            continue;
        QPolygon simplified;
        try {
            simplified = optimizer.optimize(polygons[i], QSize(m_width * cutScale, m_height * cutScale), cutTolerance,
                                            false);
        } catch (const TracerError& error) {
            gWarningAs("FreeList::placeSprite") << error.toString();
            // The unsimplified polygon still covers the item; it only costs more vertices.
            simplified = polygons[i];
        }
        // Relies on pathsToPolygons giving one polygon per path, in the same order.
        polygonToPath(simplified, cut[size_t(i)], cutScale);
    }
    return cut;
}

// An item in the middle of a block leaves one piece with a hole, one that spans it from side to
// side leaves two, and a cut covering the block leaves none. Snapping comes before the Block is
// made so that its bounds and area describe the snapped paths.
QList<FreeList::BlockPointer> FreeList::splitBlock(const Block& block, const Clip::Paths64& cut) const
{
    Clip::PolyTree64 tree;
    clipDifferenceTree(block.paths, cut, tree);
    std::vector<Clip::Paths64> groups;
    SimplifyFreePolygon::pathGroupsFromTree(tree, groups);
    QList<BlockPointer> pieces;
    for (Clip::Paths64& group : groups) {
        snapPathsToPixels(group);
        pieces.append(BlockPointer::create(group));
    }
    return pieces;
}

void FreeList::shrink(int width, int height)
{
    if (width > m_width || height > m_height || (width == m_width && height == m_height))
        return;
    // Both sizes must be set first, as initialArea reads them.
    m_width = width;
    m_height = height;
    const Clip::Paths64 sheet = initialArea();
    for (BlockPointer& block : m_blocks) {
        const QRect b = block->bounds;
        if (b.x() + b.width() <= width && b.y() + b.height() <= height)
            continue;
        Clip::Paths64 clipped;
        clipIntersection(block->paths, sheet, clipped);
        snapPathsToPixels(clipped);
        // The pointer is replaced and the old block left untouched, because copies of the list may
        // share it.
        block = BlockPointer::create(clipped);
    }
}

QString FreeList::freeBlocksStatistics() const
{
    int paths = 0;
    int vertices = 0;
    int maxVertices = 0;
    for (const BlockPointer& block : m_blocks) {
        const int count = vertexCount(block->paths);
        paths += int(block->paths.size());
        vertices += count;
        maxVertices = std::max(maxVertices, count);
    }
    // Whole-number division: 7 vertices in 2 blocks are reported as 3.
    const int average = m_blocks.isEmpty() ? 0 : vertices / int(m_blocks.size());
    return QStringLiteral("Free blocks:%1, paths:%2, vertices:%3 (max/avg vertices per block:%4/%5)")
        .arg(m_blocks.size(), 3)
        .arg(paths, 3)
        .arg(vertices, 3)
        .arg(maxVertices, 3)
        .arg(average, 3);
}

/*
 * Places polygon items one at a time on a sheet by trying candidate positions and keeping the best
 * scored one. For an item, the free list yields blocks; in each block Minkowski differences give
 * the region of valid offsets, whose vertices are snapped to the position grid and scored by
 * contact with occupied regions minus the cost of growing the used area. The first block that
 * yields a position is committed, which updates the free list, the occupied regions, the used size
 * and, when an edge is reached, the border strips. These must stay in step, since the next item is
 * judged against all of them.
 */
#include "PolyPacker.h"

#include <ClipperGeometry.h>
#include <IAbortCheck.h>
#include <MinkowskiDifference.h>
#include <PolySprite.h>
#include <SvgDebugWriter.h>

#include <QColor>

#include <algorithm>
#include <cmath>

namespace {

constexpr double squareMiterLimit = 2.0;
// The relaxed pass shrinks a shape by this much so that it may touch along shared edges.
constexpr double relaxedInset = -0.001;
constexpr double minusInfinity = -std::numeric_limits<double>::infinity();

// Rounds towards minus infinity, where plain division rounds towards zero: -7 / 4 gives -1 with
// remainder -3, the signs differ, so the result is -2. Positions can be negative, and truncation
// would shift those the wrong way.
qint64 floorDiv(qint64 value, qint64 divisor)
{
    const qint64 quotient = value / divisor;
    return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

int roundUpToPowerOfTwo(int value)
{
    if (value <= 1)
        return value;
    // Counting in 64 bits lets the doubling pass the int range without overflow; the result is
    // then capped at the largest int. 5 gives 8, and 8 stays 8.
    qint64 power = 1;
    while (power < value)
        power *= 2;
    return int(std::min<qint64>(power, std::numeric_limits<int>::max()));
}

Clip::Point64 fixedPoint(const QPoint& p)
{
    return scaledPoint(p.x(), p.y(), fixedPointScale);
}

} // namespace

PolyPacker::Region::Region(const Clip::Path64& path) : bounds(pathBounds(path)), path(path) {}

bool PolyPacker::BestPosition::offer(double candidateScore, const QPoint& candidatePosition,
                                     const ItemPointer& candidate)
{
    const double rounded = std::round(candidateScore);
    // With a best of 10, a score of 11 is refused and 12 is taken. The initial minus infinity
    // stays minus infinity after adding 1, so the first finite score is accepted.
    if (!(rounded > score + 1))
        return false;
    found = true;
    score = rounded;
    position = candidatePosition;
    item = candidate;
    return true;
}

PolyPacker::ProgressListener::~ProgressListener() = default;

void PolyPacker::setSizeOptions(bool square, bool powerOfTwo, const QSize& fixedSize, int sizeMultiple)
{
    m_square = square;
    m_powerOfTwo = powerOfTwo;
    m_fixedSize = fixedSize;
    m_sizeMultiple = sizeMultiple;
}

void PolyPacker::setAllowRotation(bool allowRotation)
{
    m_allowRotation = allowRotation;
}

void PolyPacker::setPadding(int borderPadding, int shapePadding)
{
    m_borderPadding = borderPadding;
    m_shapePadding = shapePadding;
}

void PolyPacker::setPositionStep(int step)
{
    m_positionStep = step;
}

void PolyPacker::setAbortCheck(const IAbortCheck* abortCheck)
{
    // Only the pointer is kept, and copies of the packer share it, so the object must outlive
    // every pack that uses it.
    m_abortCheck = abortCheck;
}

void PolyPacker::setProgressListener(ProgressListener* listener)
{
    m_listener = listener;
}

void PolyPacker::addSprites(const QList<const PolySprite*>& sprites)
{
    QList<ItemPointer> built;
    built.reserve(sprites.size());
    for (const PolySprite* sprite : sprites)
        built.append(std::make_shared<const Item>(sprite));
    m_items.append(built);
}

void PolyPacker::addSprite(const PolySprite* sprite)
{
    addSprites({sprite});
}

void PolyPacker::pack(int width, int height, bool restart)
{
    if (restart || !m_sheetSize.isValid())
        startSheet(width, height);
    else
        shrinkSheet(width, height);
    // The sort is ascending because items are taken from the back, which makes the largest come
    // first.
    sortItems();
    while (!m_items.isEmpty()) {
        // The check runs between items, so placements made before the abort remain and only the
        // items still waiting are failed.
        if (m_abortCheck && m_abortCheck->isAborted()) {
            failRemaining();
            return;
        }
        const ItemPointer item = m_items.takeLast();
        // The relaxed pass starts only after the exact outline has failed in every block the free
        // list offered.
        if (!tryPlace(item, false) && !tryPlace(item, true))
            m_unplaced.append(item->sprite);
    }
}

void PolyPacker::shrinkSheet(int width, int height)
{
    // A fixed dimension stays what it is, as when the sheet was started.
    if (m_fixedSize.width() > 0)
        width = m_fixedSize.width();
    if (m_fixedSize.height() > 0)
        height = m_fixedSize.height();
    const QSize size(width, height);
    // A size that would grow either dimension is ignored as a whole, even if the other one
    // shrinks.
    if (size == m_sheetSize || width > m_sheetSize.width() || height > m_sheetSize.height())
        return;
    m_sheetSize = size;
    m_freeList.shrink(width, height);
    // The right or bottom strip is added only where the edge is fixed or the used area already
    // ends there. Elsewhere the edge gives no contact, so items are not drawn to a side the used
    // area has not reached.
    rebuildBorders(width, height, m_fixedSize.width() > 0 || width == m_usedSize.width(),
                   m_fixedSize.height() > 0 || height == m_usedSize.height());
    estimateUsedSize();
}

void PolyPacker::startSheet(int width, int height)
{
    m_placementList.clear();
    m_unplaced.clear();
    if (m_fixedSize.width() > 0)
        width = m_fixedSize.width();
    if (m_fixedSize.height() > 0)
        height = m_fixedSize.height();
    m_sheetSize = QSize(width, height);
    m_freeList.reset(width, height, m_borderPadding, m_allowRotation);
    resetRegions(width, height);
    // The estimate below only ever raises the used size before capping it, so the previous sheet's
    // value has to be cleared first.
    m_usedSize = QSize(0, 0);
    m_totalItemArea = 0.0;
    estimateUsedSize();
}

void PolyPacker::resetRegions(int width, int height)
{
    m_occupied.clear();
    m_borders.clear();
    // The width is kept apart from the padding setting, so strips rebuilt later on this sheet
    // match the ones it started with.
    m_borderWidth = m_borderPadding;
    rebuildBorders(width, height, m_fixedSize.width() > 0, m_fixedSize.height() > 0);
}

void PolyPacker::rebuildBorders(int width, int height, bool closeRight, bool closeBottom)
{
    m_regionSize = QSize(width, height);
    // Shared pointers compare by address, so this takes out just the old strips and leaves the
    // regions of placed items alone.
    for (const RegionPointer& border : std::as_const(m_borders))
        m_occupied.removeAll(border);
    m_borders.clear();

    const int b = m_borderWidth;
    const int o = borderOverhang;
    const auto addStrip = [this](int x, int y, int w, int h) {
        Clip::Path64 path;
        makeRectPath(path, x, y, w, h);
        m_borders.append(RegionPointer::create(path));
    };
    // With a border of 2 and an overhang of 20, the left strip runs from x = -20 to 2. With no
    // border it lies wholly outside and ends at 0, so an item at the edge can still score contact
    // with it.
    addStrip(-o, -o, b + o, height + 2 * o);
    addStrip(0, -o, width, b + o);
    if (closeRight)
        addStrip(width - b, -o, b + o, height + 2 * o);
    if (closeBottom)
        addStrip(0, height - b, width, b + o);
    m_occupied.append(m_borders);
}

void PolyPacker::estimateUsedSize()
{
    int usedWidth = m_usedSize.width();
    int usedHeight = m_usedSize.height();
    for (const ItemPointer& item : std::as_const(m_items)) {
        int w = item->bounds.width();
        int h = item->bounds.height();
        // A rotatable item is counted by its shorter side in both directions, as its final
        // orientation is still open. A 30 x 80 item with a border of 2 asks for 34 x 34 instead of
        // 34 x 84.
        if (m_allowRotation)
            w = h = std::min(w, h);
        usedWidth = std::max(usedWidth, w + 2 * m_borderPadding);
        usedHeight = std::max(usedHeight, h + 2 * m_borderPadding);
        m_totalItemArea += item->area;
    }
    // The estimate is capped at the sheet, but a fixed dimension then replaces it whatever the
    // items need.
    usedWidth = std::min(usedWidth, m_sheetSize.width());
    usedHeight = std::min(usedHeight, m_sheetSize.height());
    if (m_fixedSize.width() > 0)
        usedWidth = m_fixedSize.width();
    if (m_fixedSize.height() > 0)
        usedHeight = m_fixedSize.height();
    m_usedSize = QSize(usedWidth, usedHeight);
}

void PolyPacker::sortItems()
{
    std::stable_sort(m_items.begin(), m_items.end(), [](const ItemPointer& a, const ItemPointer& b) {
        return a->bounds.width() + a->bounds.height() < b->bounds.width() + b->bounds.height();
    });
}

void PolyPacker::failRemaining()
{
    for (const ItemPointer& item : std::as_const(m_items))
        m_unplaced.append(item->sprite);
    m_items.clear();
}

bool PolyPacker::tryPlace(const ItemPointer& item, bool relaxed)
{
    // The free list keeps the search state between these two calls. A successful placement changes
    // that list, so the loop must return at once and not ask for the next block.
    for (FreeList::BlockPointer block = m_freeList.firstPosition(item); block; block = m_freeList.nextPosition())
        if (placeInBlock(item, *block, relaxed))
            return true;
    return false;
}

bool PolyPacker::placeInBlock(const ItemPointer& item, const FreeList::Block& block, bool relaxed)
{
    QList<ItemPointer> candidates{item};
    if (m_allowRotation)
        for (int angle : {90, 180, 270})
            candidates.append(item->rotated(angle));

    // All orientations compete for one best position. The unrotated item comes first, so it wins
    // near ties against its rotated copies.
    BestPosition best;
    for (const ItemPointer& candidate : std::as_const(candidates)) {
        // A shape wider or taller than the block has no inner fit; spare the Minkowski work.
        if (candidate->bounds.width() > block.bounds.width() || candidate->bounds.height() > block.bounds.height())
            continue;
        const Clip::Paths64 region = candidateRegion(*candidate, block, relaxed);
        for (const Clip::Path64& path : region)
            if (Clip::area(path) >= 0)
                scorePathVertices(path, candidate, best);
    }
    if (best.found)
        commitPlacement(best.item, best.position);
    return best.found;
}

Clip::Paths64 PolyPacker::candidateRegion(const Item& candidate, const FreeList::Block& block, bool relaxed) const
{
    Clip::Paths64 shape = candidate.outline;
    if (relaxed)
        inflatePathsBy(shape, shape, relaxedInset, Clip::JoinType::Square, squareMiterLimit);

    Clip::Paths64 inside;
    Clip::Paths64 forbidden;
    // The sign of the area tells a block's outer boundary from its holes. The boundary yields the
    // offsets that keep the shape inside, each hole the offsets that would hit it, and the
    // difference leaves the valid ones.
    for (const Clip::Path64& path : block.paths) {
        if (Clip::area(path) >= 0)
            minkowskiDiffInnerRegion(shape, path, inside);
        else
            minkowskiDiffPaths(shape, path, forbidden);
    }
    Clip::Paths64 region;
    clipDifference(inside, forbidden, region);
    // The inset can leave vertices slightly short of a whole pixel, and the later floor division
    // would turn 9.999 into 9. Snapping first avoids that.
    if (relaxed)
        snapPathsToPixels(region);
    return region;
}

void PolyPacker::scorePathVertices(const Clip::Path64& path, const ItemPointer& candidate, BestPosition& best) const
{
    Clip::Path64 vertices = path;
    // Sorting puts equal vertices side by side for the duplicate check. It also offers the
    // topmost, then leftmost, vertex first, which favours it in near ties.
    std::sort(vertices.begin(), vertices.end(), [](const Clip::Point64& a, const Clip::Point64& b) {
        return a.Y < b.Y || (a.Y == b.Y && a.X < b.X);
    });
    for (size_t i = 0; i < vertices.size(); ++i) {
        if (i > 0 && vertices[i] == vertices[i - 1])
            continue;
        const QPoint position(int(floorDiv(vertices[i].X, fixedPointScale)),
                              int(floorDiv(vertices[i].Y, fixedPointScale)));
        offerPosition(position, candidate, best);
    }
}

void PolyPacker::offerPosition(const QPoint& position, const ItemPointer& candidate, BestPosition& best) const
{
    // With a step of 5, (13, 8) is tried at (10, 5), (15, 5), (10, 10) and (15, 10). The lower
    // bound of 1 prevents a division by zero.
    const int s = std::max(1, m_positionStep);
    const int x0 = int(floorDiv(position.x(), s) * s);
    const int y0 = int(floorDiv(position.y(), s) * s);
    const bool aligned = x0 == position.x() && y0 == position.y();
    const QPoint points[] = {{x0, y0}, {x0 + s, y0}, {x0, y0 + s}, {x0 + s, y0 + s}};
    for (const QPoint& p : points) {
        if (candidate->bounds.left() + p.x() < 0 || candidate->bounds.top() + p.y() < 0)
            continue;
        const QSize grown = usedSizeWith(*candidate, p);
        const bool growsBeyondSheet =
            grown.width() > m_sheetSize.width() || grown.height() > m_sheetSize.height();
        // Rounding can push the size past the sheet: on a 600 wide sheet with powers of two, a
        // right edge at 520 asks for 1024 and is refused. A position that leaves the used size
        // unchanged passes.
        if (grown != m_usedSize && growsBeyondSheet)
            continue;
        const double contact = scorePosition(*candidate, p);
        if (contact == minusInfinity)
            continue;
        double score = contact;
        if (grown != m_usedSize) {
            // Growth is free while the used area stays within the item area; beyond it every
            // square pixel costs one.
            const double usedArea = double(grown.width()) * double(grown.height());
            // With an item area of 5000, growing to 80 x 70 = 5600 costs 600, while growing to
            // 4800 costs nothing.
            score += std::min(0.0, m_totalItemArea - usedArea);
        }
        best.offer(score, p, candidate);
        // An aligned position needs no neighbours once its own point has been scored. If that
        // point was rejected above, the loop still goes on to the others.
        if (aligned)
            break;
    }
}

double PolyPacker::scorePosition(const Item& candidate, const QPoint& position) const
{
    const Clip::Point64 offset = fixedPoint(position);
    Clip::Paths64 contact = candidate.contact;
    translatePaths(contact, offset);
    // The contact outline is the item's outline widened, so its bounds serve to preselect regions
    // for both the overlap test and the contact area.
    const QRect reach = pathsBounds(contact);

    Clip::Paths64 nearby;
    for (const RegionPointer& region : m_occupied)
        if (region->bounds.intersects(reach))
            nearby.push_back(region->path);
    // Touching nothing is a valid position with zero contact, unlike an overlap, which rules the
    // position out.
    if (nearby.empty())
        return 0.0;

    Clip::Paths64 outline = candidate.outline;
    translatePaths(outline, offset);
    if (pathsIntersect(outline, nearby))
        return minusInfinity;
    return intersectionArea(contact, nearby);
}

QSize PolyPacker::usedSizeWith(const Item& item, const QPoint& position) const
{
    const int right = item.bounds.x() + position.x() + item.bounds.width() + m_borderPadding;
    const int bottom = item.bounds.y() + position.y() + item.bounds.height() + m_borderPadding;
    const QSize size(std::max(m_usedSize.width(), right), std::max(m_usedSize.height(), bottom));
    return roundedSize(size, m_sizeMultiple, m_powerOfTwo, m_square);
}

QSize PolyPacker::roundedSize(QSize size, int multiple, bool powerOfTwo, bool square)
{
    int w = size.width();
    int h = size.height();
    // With a multiple of 8, powers of two and square all set, 100 x 60 becomes 104 x 64, then 128
    // x 64, then 128 x 128.
    if (multiple > 1) {
        w = int(floorDiv(qint64(w) + multiple - 1, multiple) * multiple);
        h = int(floorDiv(qint64(h) + multiple - 1, multiple) * multiple);
    }
    if (powerOfTwo) {
        w = roundUpToPowerOfTwo(w);
        h = roundUpToPowerOfTwo(h);
    }
    if (square)
        w = h = std::max(w, h);
    return QSize(w, h);
}

void PolyPacker::commitPlacement(const ItemPointer& item, const QPoint& position)
{
    m_freeList.placeSprite(*item, position, m_shapePadding);
    occupy(*item, position);

    // The new size is compared with the old one before it is stored, so the strips are rebuilt
    // only when this item is the one that brings the used area to a sheet edge.
    const QSize grown = usedSizeWith(*item, position);
    const bool reachesWidth = m_usedSize.width() < grown.width() && grown.width() == m_sheetSize.width();
    const bool reachesHeight = m_usedSize.height() < grown.height() && grown.height() == m_sheetSize.height();
    if (reachesWidth || reachesHeight)
        rebuildBorders(m_sheetSize.width(), m_sheetSize.height(),
                       m_fixedSize.width() > 0 || grown.width() == m_sheetSize.width(),
                       m_fixedSize.height() > 0 || grown.height() == m_sheetSize.height());
    m_usedSize = grown;

    const SpritePlacement placement = SpritePlacement::fromTranslation(item->sprite, position, item->rotation);
    m_placementList.append(placement);
    if (m_listener)
        m_listener->spritePlaced(placement);
}

void PolyPacker::occupy(const Item& item, const QPoint& position)
{
    Clip::Paths64 padded;
    // The shape padding is added to the placed item only. Candidates are tested with their own
    // outline, so the gap between two items is applied once, not twice.
    inflatePaths(item.outline, padded, m_shapePadding, Clip::JoinType::Square, squareMiterLimit);
    translatePaths(padded, fixedPoint(position));
    for (const Clip::Path64& path : padded)
        m_occupied.append(RegionPointer::create(path));
}

QString PolyPacker::statistics() const
{
    int vertices = 0;
    int maxVertices = 0;
    for (const RegionPointer& region : m_occupied) {
        const int count = int(region->path.size());
        vertices += count;
        maxVertices = std::max(maxVertices, count);
    }
    const int average = m_occupied.isEmpty() ? 0 : vertices / int(m_occupied.size());
    return m_freeList.freeBlocksStatistics() + QStringLiteral("; ") +
           QStringLiteral("Occupied paths:%1, vertices:%2 (max/avg vertices per path:%3/%4)")
               .arg(m_occupied.size(), 3)
               .arg(vertices, 3)
               .arg(maxVertices, 3)
               .arg(average, 3);
}

void PolyPacker::dumpOccupiedSvg(const QString& fileName) const
{
    SvgDebugWriter writer(m_regionSize.width(), m_regionSize.height());
    for (const RegionPointer& region : m_occupied)
        writer.addPath(region->path, QColor());
    writer.save(fileName);
}

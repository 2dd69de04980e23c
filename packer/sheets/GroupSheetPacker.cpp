/*
 * Finds out how many texture sets fit on one sheet by growing a seed of accepted sets. It first
 * tries all sets together, then starts from the required ones and asks in batches whether a
 * further set still fits. Cheap tests by area and extent come before the sheet packer, and answers
 * are remembered by sprite list and maximum size, so a question repeated soon is not packed again.
 * Placements are computed only for a choice already known to fit. The packer state and the
 * remembered attempts are shared by these steps, and pack drops old attempts before it uses any.
 */
#include "GroupSheetPacker.h"

#include <PolygonFunctions.h>
#include <SystemInquiry.h>

#include <QtGlobal>

#include <algorithm>

namespace {

// Trials keep their states where the sets asked next would join. Sets well beyond the next batch
// are named too: after a failed check the seed stays, and so the checks after it can continue
// from those states. The store keeps the most recently used within its byte limit.
constexpr int setsExpectedAhead = 16;

qint64 seedArea(const QList<qint64>& areas, const QList<int>& indices)
{
    qint64 sum = 0;
    for (int index : indices)
        sum += areas[index];
    return sum;
}

// Corners lie on the pixel grid, so a covered mask spans at least the extent of its outline points.
QSize outlineExtent(const PolySprite& sprite)
{
    // A sprite without outline points gives 0 x 0; otherwise the first point sets all four limits,
    // so outlines far from the origin are not stretched to include it.
    int left = 0, top = 0, right = 0, bottom = 0;
    bool any = false;
    for (const PolyShape& shape : sprite.shapes()) {
        for (const QPoint& point : shape.outline()) {
            if (!any) {
                left = right = point.x();
                top = bottom = point.y();
                any = true;
            }
            left = std::min(left, point.x());
            right = std::max(right, point.x());
            top = std::min(top, point.y());
            bottom = std::max(bottom, point.y());
        }
    }
    return QSize(right - left, bottom - top);
}

// The order of the indices, then of the sprites in each group, is kept. It matters because the
// list serves as the key of an attempt. The pointers are borrowed from the groups.
QList<const PolySprite*> spritesOf(const QList<GroupSprites>& groups, const QList<int>& groupIndices)
{
    QList<const PolySprite*> sprites;
    for (int index : groupIndices) {
        for (const QSharedPointer<PackerInputShape>& sprite : groups[index].sprites)
            sprites.append(sprite.get());
    }
    return sprites;
}

// Twice the area stays a whole number. A 10 x 10 outline with a 2 x 3 hole gives 200 - 12 = 188.
// Absolute values make the winding of outlines and holes irrelevant.
qint64 spriteDoubleArea(const PolySprite& sprite)
{
    qint64 doubleArea = 0;
    for (const PolyShape& shape : sprite.shapes()) {
        doubleArea += qAbs(polygonDoubleArea(shape.outline()));
        for (const QPolygon& hole : shape.holes())
            doubleArea -= qAbs(polygonDoubleArea(hole));
    }
    return doubleArea;
}

} // namespace

// The sheet packer receives pointers to the size constraints, the log listener and perhaps
// m_neverAbort. Those members are declared before it in the class, so they are built earlier and
// destroyed later; keep that order.
GroupSheetPacker::GroupSheetPacker(int shapePadding, bool powerOfTwo, IAbortCheck* abortCheck,
                                   std::function<void(int)> progress, int threadCount)
    : m_shapePadding(shapePadding)
    , m_powerOfTwo(powerOfTwo)
    , m_progressCallback(std::move(progress))
    , m_checksAtOnce(Polyvane::effectiveThreadCount(threadCount))
    , m_logListener(false)
    , m_sizeConstraints(false, powerOfTwo, QSize(), 1)
    , m_sheetPacker(makePackOptions(shapePadding, threadCount), &m_sizeConstraints,
                    abortCheck ? abortCheck : static_cast<IAbortCheck*>(&m_neverAbort), &m_logListener, 0)
{
}

GroupSheetPacker::~GroupSheetPacker() = default;

int GroupSheetPacker::floorPowerOfTwo(int v)
{
    if (v == 0)
        return 0;
    if (v < 2)
        return 1;
    int power = 1;
    // Comparing with v / 2 avoids doubling past the int range. For 700 the loop goes on while
    // power <= 350, so 256 becomes 512 and the loop ends.
    while (power <= v / 2)
        power *= 2;
    return power;
}

qint64 GroupSheetPacker::trialMemoryBudget(int physicalMemoryMB)
{
    // 262144 bytes are a quarter of a megabyte. At 8192 MB the product reaches 2147483648, so the
    // two branches meet without a jump.
    if (physicalMemoryMB < 8192)
        return qint64(physicalMemoryMB) * 262144;
    return qint64(2147483648);
}

Polyvane::PackOptions GroupSheetPacker::makePackOptions(int shapePadding, int threadCount)
{
    Polyvane::PackOptions options;
    options.shapePadding = shapePadding;
    // cannotPlaceAll takes the same padding off each side of the sheet; if the two differed, it
    // could reject sets that fit.
    options.borderPadding = shapePadding;
    options.placementGrid = 1;
    options.allowRotation = true;
    options.quarterTurnDirection = 0;
    options.allRotations = true;
    options.requireAllPlaced = true;
    options.fixedSize = QSize();
    options.memoryBudget = trialMemoryBudget(SystemInquiry::instance()->physicalMemory());
    options.threadCount = threadCount;
    return options;
}

qint64 GroupSheetPacker::groupArea(const GroupSprites& group)
{
    qint64 doubleArea = 0;
    for (const QSharedPointer<PackerInputShape>& sprite : group.sprites)
        doubleArea += spriteDoubleArea(*sprite);
    // Halving only the total loses less: doubled areas 5 and 7 give 6, while halving each first
    // would give 5.
    return std::max<qint64>(0, doubleArea / 2);
}

std::optional<GroupPackResult> GroupSheetPacker::pack(const QList<GroupSprites>& groups, int requiredCount,
                                                      QSize maxSize)
{
    if (groups.isEmpty())
        return std::nullopt;
    forgetOlderAttempts();
    // Clears the sets announced by the previous call, which need not belong to these groups.
    expectJoining({});
    // Rounded before anything else uses it, so the area limit, the checks and the attempt keys all
    // see the same size: 1000 x 700 becomes 512 x 512.
    if (m_powerOfTwo)
        maxSize = QSize(floorPowerOfTwo(maxSize.width()), floorPowerOfTwo(maxSize.height()));
    const qint64 maxArea = qint64(maxSize.width()) * qint64(maxSize.height());

    QList<qint64> areas;
    QList<int> allIndices;
    qint64 totalArea = 0;
    for (int i = 0; i < groups.size(); ++i) {
        areas.append(groupArea(groups[i]));
        totalArea += areas.last();
        allIndices.append(i);
    }

    // If everything fits, one check replaces the whole search. The sum of areas rules out hopeless
    // cases without packing.
    if (totalArea <= maxArea && groupsFit(groups, allIndices, maxSize)) {
        if (std::optional<GroupPackResult> all = tryPackGroups(groups, allIndices, maxSize)) {
            reportProgress(groups, allIndices);
            return all;
        }
    }

    // A negative requiredCount counts as 0, one above the number of groups as all of them.
    QList<int> seed = allIndices.mid(0, std::max(0, std::min(requiredCount, int(groups.size()))));
    qint64 accepted = seedArea(areas, seed);
    if (accepted > maxArea || !groupsFit(groups, seed, maxSize))
        return std::nullopt;
    reportProgress(groups, seed);

    for (int next = int(seed.size()); next < groups.size();) {
        // Until one of them fits, the seed stays and so does the room left: the next candidates that
        // fit by area can be asked together.
        QList<QList<int>> candidates;
        for (int i = next; i < groups.size() && candidates.size() < m_checksAtOnce; ++i) {
            if (accepted + areas[i] <= maxArea)
                candidates.append(seed + QList<int>{i});
        }
        // No remaining set fits by area, and the room left can only shrink, so the search is over.
        if (candidates.isEmpty())
            break;
        // Whichever of them fits, the sets after it that fit by area are asked next: the later
        // candidates of this batch, then those after them.
        QList<QList<const PolySprite*>> joining;
        // With 4 checks at once and 4 candidates this is 3 + 16 = 19 sets: the 3 later candidates
        // and 16 beyond them.
        const qsizetype expected = candidates.size() - 1 + std::max(m_checksAtOnce, setsExpectedAhead);
        for (int i = candidates.first().last() + 1; i < groups.size() && joining.size() < expected; ++i) {
            if (accepted + areas[i] <= maxArea)
                joining.append(spritesOf(groups, {i}));
        }
        expectJoining(joining);
        const std::optional<qsizetype> fitting = firstFitting(groups, candidates, maxSize);
        if (!fitting) {
            // Sets that failed are not tried again, since the seed only grows. Those skipped by
            // area are passed over for the same reason.
            next = candidates.last().last() + 1;
            continue;
        }
        seed = candidates[*fitting];
        accepted += areas[seed.last()];
        reportProgress(groups, seed);
        // Later candidates of the batch are asked again, now with the larger seed. If 2, 3 and 4
        // were candidates and 3 fits, 2 is dropped and 4 comes next.
        next = seed.last() + 1;
    }
    return tryPackGroups(groups, seed, maxSize);
}

bool GroupSheetPacker::groupsFit(const QList<GroupSprites>& groups, const QList<int>& groupIndices, QSize maxSize)
{
    return firstFitting(groups, {groupIndices}, maxSize).has_value();
}

std::optional<qsizetype> GroupSheetPacker::firstFitting(const QList<GroupSprites>& groups,
                                                       const QList<QList<int>>& candidates, QSize maxSize)
{
    // Answers known without packing are taken as they come; the candidates between them are asked together.
    QList<QList<const PolySprite*>> asked;
    QList<Attempt*> askedAttempts;
    // The extra round at k == candidates.size() asks the last collected run, which no known answer
    // follows.
    for (qsizetype k = 0; k <= candidates.size(); ++k) {
        Attempt* known = nullptr;
        if (k < candidates.size()) {
            const QList<const PolySprite*> sprites = spritesOf(groups, candidates[k]);
            Attempt& attempt = attemptOf(sprites, maxSize);
            // Two cases share the assignment: an existing packing means yes, and a set that cannot
            // be placed has no packing, which means no.
            if (!attempt.fits && (attempt.packing || cannotPlaceAll(sprites, maxSize)))
                attempt.fits = attempt.packing.has_value();
            if (!attempt.fits) {
                asked.append(sprites);
                // The pointer stays valid while more attempts are added, because a std::map does
                // not move its entries.
                askedAttempts.append(&attempt);
                continue;
            }
            known = &attempt;
        }
        if (!asked.isEmpty()) {
            // The run collected so far is asked before the known answer is used; otherwise a known
            // fit could win over an earlier candidate.
            const std::optional<qsizetype> first = firstThatFits(asked, maxSize);
            // With four asked and the third fitting, the first two are stored as false and the
            // third as true; the fourth stays open, as its answer was not needed. If none fits,
            // all become false.
            for (qsizetype j = 0; j < askedAttempts.size() && !(first && j > *first); ++j)
                askedAttempts[j]->fits = first == j;
            if (first)
                return k - asked.size() + *first;
            asked.clear();
            askedAttempts.clear();
        }
        if (known && *known->fits)
            return k;
    }
    return std::nullopt;
}

std::optional<GroupPackResult> GroupSheetPacker::tryPackGroups(const QList<GroupSprites>& groups,
                                                               const QList<int>& groupIndices, QSize maxSize)
{
    const QList<const PolySprite*> sprites = spritesOf(groups, groupIndices);
    Attempt& attempt = attemptOf(sprites, maxSize);
    // Only a successful packing is reused; a failed one leaves this empty, and a repeated request
    // packs again.
    if (!attempt.packing) {
        attempt.packing = packSprites(sprites, maxSize);
        attempt.fits = attempt.packing.has_value();
    }
    if (!attempt.packing)
        return std::nullopt;
    return GroupPackResult{groupIndices, attempt.packing->placements, attempt.packing->sheetSize};
}

GroupSheetPacker::Attempt& GroupSheetPacker::attemptOf(const QList<const PolySprite*>& sprites, QSize maxSize)
{
    auto key = std::make_pair(std::vector<const PolySprite*>(sprites.begin(), sprites.end()),
                              std::make_pair(maxSize.width(), maxSize.height()));
    Attempt& attempt = m_attempts[std::move(key)];
    // The stamp marks the attempt as used in this call, so one that keeps being asked for survives
    // the clean-up.
    attempt.call = m_call;
    return attempt;
}

void GroupSheetPacker::forgetOlderAttempts()
{
    ++m_call;
    // In call 5, attempts last used in call 4 stay and those from call 3 go. No reference from
    // attemptOf may be held across this.
    std::erase_if(m_attempts, [this](const auto& entry) { return entry.second.call < m_call - 1; });
}

// Necessary conditions only: the packer's masks never overlap, keep the border padding free and
// cover at least the extent of the outlines and the area of the pieces, which lie apart.
bool GroupSheetPacker::cannotPlaceAll(const QList<const PolySprite*>& sprites, QSize maxSize) const
{
    // Padding 2 on a 512 sheet leaves 508. The 64-bit type also keeps the area product below from
    // overflowing.
    const qint64 usableWidth = qint64(maxSize.width()) - 2 * qint64(m_shapePadding);
    const qint64 usableHeight = qint64(maxSize.height()) - 2 * qint64(m_shapePadding);
    // Borders that leave no room are the sheet packer's to report (padding too large, size conflict).
    if (usableWidth <= 0 || usableHeight <= 0)
        return false;
    qint64 doubleArea = 0;
    for (const PolySprite* sprite : sprites) {
        const QSize extent = outlineExtent(*sprite);
        const qint64 shorter = std::min(extent.width(), extent.height());
        const qint64 longer = std::max(extent.width(), extent.height());
        // Comparing shorter with shorter and longer with longer side allows for a quarter turn: a
        // 300 x 600 extent passes in a 700 x 400 space.
        if (shorter > std::min(usableWidth, usableHeight) || longer > std::max(usableWidth, usableHeight))
            return true;
        doubleArea += spriteDoubleArea(*sprite);
    }
    // Both sides are doubled, so nothing is rounded. A set that would fill the space exactly still
    // goes to the packer.
    return doubleArea > 2 * usableWidth * usableHeight;
}

std::optional<qsizetype> GroupSheetPacker::firstThatFits(const QList<QList<const PolySprite*>>& candidates,
                                                        QSize maxSize)
{
    return m_sheetPacker.firstThatFits(candidates, maxSize);
}

void GroupSheetPacker::expectJoining(const QList<QList<const PolySprite*>>& sets)
{
    m_sheetPacker.expectJoining(sets);
}

std::optional<GroupSheetPacker::SheetPacking> GroupSheetPacker::packSprites(const QList<const PolySprite*>& sprites,
                                                                            QSize maxSize)
{
    // The results are read straight from the sheet packer's state, so no other packing may run in
    // between.
    m_sheetPacker.packComplete(sprites, maxSize);
    if (!m_sheetPacker.unplacedSprites().isEmpty())
        return std::nullopt;
    return SheetPacking{m_sheetPacker.placements(), m_sheetPacker.sheetSize()};
}

void GroupSheetPacker::reportProgress(const QList<GroupSprites>& groups, const QList<int>& groupIndices) const
{
    if (!m_progressCallback)
        return;
    // Counts sprites, not sets: two sets of 3 and 4 sprites report 7. Within one call to pack the
    // number does not fall, as the seed only grows.
    int count = 0;
    for (int index : groupIndices)
        count += int(groups[index].sprites.size());
    m_progressCallback(count);
}

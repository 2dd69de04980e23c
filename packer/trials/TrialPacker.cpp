/*
 * Places the sprites of one order on a growing sheet mask and stops once the result can no longer
 * count. Construction fixes the geometry, looks for a stored state that fits it, and sizes the
 * memory charge and mask by what it found. run then answers from that state or goes on at
 * m_firstSprite. For each sprite it may keep a snapshot, tests the stop conditions, limits and
 * grows the mask, searches the variants and stamps the best position. The shared cutoff is read
 * anew along the way, since other trials may lower it meanwhile.
 */
#include "TrialPacker.h"

#include "GridPhase.h"
#include "IAbortCheck.h"
#include "PackProblem.h"
#include "PlacementRefiner.h"
#include "PlacementScan.h"
#include "SheetSizePolicy.h"
#include "TrialSnapshotStore.h"

#include <algorithm>
#include <climits>
#include <new>

namespace Polyvane {

namespace {

int areaHeightOf(const PackableSpriteList& sprites, const TrialSpec& trialSpec)
{
    qint64 pixels = 0;
    for (const PackableSprite* sprite : sprites)
        pixels += sprite->pixelCount;
    // Rounds up: 1001 pixels at width 100 need at least 11 rows.
    const qint64 rows = (pixels + trialSpec.width - 1) / trialSpec.width;
    return int(std::min<qint64>(trialSpec.maxHeight, rows));
}

// Sums from the back: pixel counts 5, 3 and 2 give 10, 5, 2 and 0.
std::vector<qint64> pixelsFromEachIndex(const PackableSpriteList& sprites)
{
    std::vector<qint64> pixels(sprites.size() + 1, 0);
    for (std::size_t i = sprites.size(); i > 0; --i)
        pixels[i - 1] = pixels[i] + sprites[i - 1]->pixelCount;
    return pixels;
}

PackTrialResult unfinishedResult(std::size_t spriteCount, bool cutOff)
{
    PackTrialResult result;
    result.placements.resize(spriteCount);
    result.cutOff = cutOff;
    return result;
}

} // namespace

// Members initialise in the order of their declaration, and several initialisers call methods that
// read earlier members: initialGeometry needs m_cutoff and m_minimumWidth, findSnapshot needs
// m_geometry and m_snapshots, initialMemory and initialMask need m_resumedFrom and
// m_stopAmongStored. Moving these fields in the class could make a method read a member that is
// not yet set.
TrialPacker::TrialPacker(const PackableSpriteList& sprites, const TrialSpec& trialSpec, const IAbortCheck* abortCheck,
                         const TrialCutoff& cutoff, MaskMemoryBudget& memory, PackGoal goal,
                         TrialSnapshotStore* snapshots, std::vector<std::size_t> snapshotPoints)
    : m_sprites(sprites), m_spec(trialSpec), m_abortCheck(abortCheck), m_cutoff(cutoff), m_goal(goal),
      m_pixelsFrom(goal != PackGoal::Best ? pixelsFromEachIndex(sprites) : std::vector<qint64>()),
      m_areaHeight(areaHeightOf(sprites, trialSpec)), m_minimumWidth(minimumSheetWidth(sprites)),
      m_geometry(initialGeometry()), m_snapshots(goal != PackGoal::Best ? snapshots : nullptr),
      m_snapshotPoints(std::move(snapshotPoints)), m_resumedFrom(findSnapshot()),
      m_stopAmongStored(stopAmongStored()), m_memoryCharge(memory, initialMemory()), m_mask(initialMask())
{
    if (m_goal == PackGoal::AnyComplete)
        m_result.alikeWidths = AlikeWidths(m_spec.width, m_mask.padding());
    // Comes after the fresh width record above, which resume replaces with the stored one.
    if (continuesStored())
        resume();
}

TrialPacker::~TrialPacker() = default;

std::shared_ptr<const TrialSnapshot> TrialPacker::findSnapshot() const
{
    // A fit check that knows of a complete trial ends at its next sprite anyway. A packing that
    // knows one has its rows capped by that cost, unlike the stored trial; yet the cap only removes
    // positions that would make the sheet cost more. The stored trial chose the position of least
    // growth: had it chosen one past the cap, every other position would lie past it too, and
    // either way this trial ends without placing everything. Otherwise the cap removed no choice.
    if (!m_snapshots || (m_goal == PackGoal::AnyComplete && cutoffValue()))
        return nullptr;
    return m_snapshots->longestPrefix(TrialSnapshot::Kind::of(m_spec, m_geometry), m_sprites);
}

// Repeats the test of cannotPlaceRest on the stored counts, but with this trial's own remaining
// pixels. Counts of 100 and 60 against 90 and 70 remaining pixels give index 1, as 70 exceeds 60.
std::optional<std::size_t> TrialPacker::stopAmongStored() const
{
    if (!m_resumedFrom)
        return std::nullopt;
    const std::vector<qint64>& cells = m_resumedFrom->stampableBefore;
    for (std::size_t i = 0; i < cells.size(); ++i)
        if (m_pixelsFrom[i] > cells[i])
            return i;
    return std::nullopt;
}

qint64 TrialPacker::initialMemory() const
{
    // neededRows includes the shape padding on both sides, while memoryEstimate takes a height
    // without it: 110 rows with padding 5 are booked as 100.
    const int storedHeight = continuesStored() ? m_resumedFrom->neededRows - 2 * m_spec.shapePadding : 0;
    return m_geometry.memoryEstimate(std::max(m_geometry.height, storedHeight));
}

SheetMask TrialPacker::initialMask() const
{
    return continuesStored() ? SheetMask(m_geometry, m_resumedFrom->cells) : SheetMask(m_geometry);
}

bool TrialPacker::continuesNarrower() const
{
    return m_resumedFrom->kind.width != m_spec.width;
}

AlikeWidths TrialPacker::storedAlikeWidths() const
{
    const AlikeWidths& stored = m_resumedFrom->result.alikeWidths;
    return continuesNarrower() ? stored.narrowedTo(m_spec.width) : stored;
}

void TrialPacker::resume()
{
    // The rows this trial's own mask has here: those it starts with, or those the stamps needed.
    m_mask.growTo(std::max(m_geometry.height + 2 * m_spec.shapePadding, m_resumedFrom->neededRows));
    m_positionCache = m_resumedFrom->positions;
    m_result = m_resumedFrom->result;
    m_result.alikeWidths = storedAlikeWidths();
    // Taken over so that entry i still belongs to sprite i when cannotPlaceRest appends the next
    // count.
    m_stampableBefore = m_resumedFrom->stampableBefore;
    m_neededRows = m_resumedFrom->neededRows;
    m_firstSprite = m_resumedFrom->sprites.size();
    // Dropped last, because storedAlikeWidths and the copies above still read it.
    m_resumedFrom.reset();
}

bool TrialPacker::keepsSnapshotBefore(std::size_t index) const
{
    // At m_firstSprite itself the state is the one just taken over, or a blank sheet, so there is
    // nothing new to keep. The binary search relies on ascending snapshot points.
    return keepsSnapshots() && index > m_firstSprite && !cutoffValue()
           && std::binary_search(m_snapshotPoints.begin(), m_snapshotPoints.end(), index)
           && !m_snapshots->holds(TrialSnapshot::Kind::of(m_spec, m_geometry), m_sprites, index);
}

void TrialPacker::keepSnapshot(std::size_t spriteCount)
{
    // run has already sized placements for all sprites; the leading spriteCount entries are the
    // ones decided so far.
    const auto placed = m_result.placements.begin() + qsizetype(spriteCount);
    // Only saves later work: a state there is no memory for is not kept, and the trial goes on.
    try {
        PackTrialResult prefix{std::vector<TrialPlacement>(m_result.placements.begin(), placed),
                               m_result.placedCount, m_result.usedWidth, m_result.usedHeight, false, false,
                               m_result.alikeWidths};
        m_snapshots->keep(std::make_shared<const TrialSnapshot>(TrialSnapshot{
            TrialSnapshot::Kind::of(m_spec, m_geometry), m_neededRows,
            PackableSpriteList(m_sprites.begin(), m_sprites.begin() + qsizetype(spriteCount)),
            m_mask.cells(), m_positionCache, std::move(prefix), m_stampableBefore}));
    } catch (const std::bad_alloc&) {
    }
}

PackTrialResult TrialPacker::endedBefore(std::size_t index)
{
    const std::vector<TrialPlacement>& stored = m_resumedFrom->result.placements;
    // Covers all stored sprites, more than this trial placed: it may only leave out widths.
    m_result.alikeWidths = storedAlikeWidths();
    m_result.placements.assign(stored.begin(), stored.begin() + qsizetype(index));
    m_result.placements.resize(m_sprites.size());
    // Holds because the stored sprites were all placed: a trial that keeps snapshots returns at
    // its first failure, before it can keep a later state.
    m_result.placedCount = int(index);
    // The used size is measured again over the first index sprites, since the stored one covers
    // all stored sprites and may be larger. Sprites without variants count as placed but take no
    // room.
    for (std::size_t k = 0; k < index; ++k) {
        const PackableSprite& sprite = *m_sprites[k];
        if (sprite.variants.empty())
            continue;
        const TrialPlacement& placement = m_result.placements[k];
        const BitMask& mask = sprite.variants[std::size_t(placement.variant)].mask;
        m_result.usedWidth = std::max(m_result.usedWidth, placement.x + mask.width());
        m_result.usedHeight = std::max(m_result.usedHeight, placement.y + mask.height());
    }
    return m_result;
}

MaskGeometry TrialPacker::initialGeometry() const
{
    MaskGeometry geometry = MaskGeometry::fromSprites(m_sprites, m_spec);
    // A known cost may lower the height but not raise it. The policy is used without a check, so a
    // cutoff that holds a cost must come with one.
    if (const std::optional<qint64> best = cutoffValue())
        geometry.height = std::min(geometry.height,
                                   m_cutoff.policy->maxHeightForCost(m_minimumWidth, m_spec.maxHeight, *best));
    return geometry;
}

PackTrialResult TrialPacker::run()
{
    if (m_stopAmongStored)
        return endedBefore(*m_stopAmongStored);
    const std::size_t n = m_sprites.size();
    m_result.placements.resize(n);
    for (std::size_t i = m_firstSprite; i < n; ++i) {
        // Must run before cannotPlaceRest appends the count for sprite i, so that the snapshot has
        // exactly one count per sprite it covers.
        if (keepsSnapshotBefore(i))
            keepSnapshot(i);
        if (isAborted()) {
            m_result.aborted = true;
            return m_result;
        }
        if (cannotBeatCutoff(int(i))) {
            m_result.cutOff = true;
            return m_result;
        }
        // Returns with neither aborted nor cutOff set; placedCount below the number of sprites
        // shows that the trial is unfinished.
        if (cannotPlaceRest(i))
            return m_result;
        placeSprite(i);
        // After sprite i, placedCount is i + 1 if nothing has failed. A trial for the best packing
        // that need not place everything goes on past a failure.
        if ((m_spec.requireAllPlaced || !m_pixelsFrom.empty()) && m_result.placedCount <= int(i))
            return m_result;
    }
    // Tested once more, since the last placement or another trial's offer may have decided the
    // matter. A partial result makes no offer, as its cost would wrongly cut off complete trials.
    if (cannotBeatCutoff(int(n)))
        m_result.cutOff = true;
    else if (m_cutoff.best && m_result.placedCount == int(n))
        offerResult();
    return m_result;
}

std::optional<qint64> TrialPacker::cutoffValue() const
{
    return m_cutoff.value();
}

bool TrialPacker::isAborted() const
{
    return m_abortCheck && m_abortCheck->isAborted() != 0;
}

bool TrialPacker::cannotBeatCutoff(int processed)
{
    const std::optional<qint64> best = cutoffValue();
    if (!best)
        return false;
    // For a fit check one complete trial settles the question, whatever it costs.
    if (m_goal == PackGoal::AnyComplete)
        return true;
    // A sprite already failed while a complete result exists elsewhere.
    if (m_result.placedCount < processed)
        return true;
    // A tie goes on: with a best cost of 500, a trial at 500 continues and one at 501 stops.
    return currentCost() > *best;
}

bool TrialPacker::cannotPlaceRest(std::size_t index)
{
    if (m_pixelsFrom.empty())
        return false;
    const qint64 cells = m_mask.stampableCells();
    // Recorded before the comparison, one entry per sprite in order, so that stopAmongStored can
    // later compare entry i with m_pixelsFrom[i].
    if (keepsSnapshots())
        m_stampableBefore.push_back(cells);
    return m_pixelsFrom[index] > cells;
}

qint64 TrialPacker::currentCost()
{
    // All sprites together need at least m_areaHeight rows, so a used height of 4 with an area
    // height of 11 is costed as 11 rows. This lets a hopeless trial stop early. The cached size
    // starts at -1 x -1, which no real size matches.
    const QSize size(m_result.usedWidth, std::max(m_result.usedHeight, m_areaHeight));
    if (size != m_costCacheSize) {
        m_costCacheSize = size;
        m_costCache = m_cutoff.policy->cost(size);
    }
    return m_costCache;
}

void TrialPacker::offerResult()
{
    m_cutoff.offer(m_cutoff.policy->cost(QSize(m_result.usedWidth, m_result.usedHeight)));
}

void TrialPacker::placeSprite(std::size_t index)
{
    const PackableSprite& sprite = *m_sprites[index];
    // Nothing to stamp, but it must count as placed, or run would take it for a failure.
    if (sprite.variants.empty()) {
        m_result.placements[index].placed = true;
        ++m_result.placedCount;
        return;
    }
    // The limit comes first because growMask caps its rows by it, and the mask must have its rows
    // before the search scans them.
    updateRowLimit();
    growMask(sprite);
    const PlacementChoice choice = findPosition(sprite);
    if (choice.variant < 0)
        return;
    commitPlacement(index, sprite, choice);
}

void TrialPacker::updateRowLimit()
{
    const std::optional<qint64> best = cutoffValue();
    if (!best)
        return;
    const int width = std::max(m_minimumWidth, m_result.usedWidth);
    // The row limit depends on this cost and width, so the policy is asked again when either has
    // changed.
    if (*best == m_limitCost && width == m_limitWidth)
        return;
    m_limitCost = *best;
    m_limitWidth = width;
    m_mask.setHeightLimit(m_cutoff.policy->maxHeightForCost(width, m_spec.maxHeight, *best));
}

void TrialPacker::growMask(const PackableSprite& sprite)
{
    // Leaves room to put the sprite below everything stamped, even after rounding up to the next
    // grid row. With maxRow 40, padded height 20 and grid 4 this asks for 64 rows: the sprite may
    // start at row 44 and end at 63.
    const qint64 belowStamps = qint64(m_mask.maxRow()) + sprite.maxPaddedHeight()
                               + std::max(m_spec.placementGrid - 1, 0) + 1;
    // Summed in 64 bits and capped at INT_MAX, so that the later conversion to int cannot
    // overflow.
    const qint64 target = std::min<qint64>(
        INT_MAX, std::max(qint64(m_spec.estimatedHeight) + 2 * qint64(m_spec.shapePadding), belowStamps));
    const int rows = int(std::min<qint64>(target, m_mask.rowLimit()));
    m_neededRows = std::max(m_neededRows, int(std::min<qint64>(belowStamps, m_mask.rowLimit())));
    if (rows <= m_mask.rows())
        return;
    // Booked before growTo allocates.
    m_memoryCharge.raiseTo(m_geometry.memoryEstimate(rows - 2 * m_spec.shapePadding));
    m_mask.growTo(rows);
}

PlacementChoice TrialPacker::findPosition(const PackableSprite& sprite)
{
    // The variant stays negative until some variant fits, which placeSprite reads as a failure.
    PlacementChoice best;
    for (std::size_t j = 0; j < sprite.variants.size(); ++j) {
        const SpriteVariant& variant = sprite.variants[j];
        const GridPhase phase = gridPhase(m_spec.placementGrid, m_spec.borderPadding, sprite.originOffsets[j]);
        PlacementScan scan(m_mask, variant, phase);
        // Stamps only add covered cells, so positions before the first free one found earlier for
        // the same mask and phase remain blocked and the scan can skip them.
        const std::optional<QPoint> first = scan.findFirst(m_positionCache.start(variant.maskHash, phase));
        if (!first)
            continue;
        // Stores the first free position rather than the refined one: if the refiner settles
        // elsewhere, this one may still be free for the next equal sprite.
        m_positionCache.store(variant.maskHash, phase, *first);
        m_result.alikeWidths.keepHeld(first->x(), variant.paddedMask.width());
        PlacementRefiner refiner(m_mask, variant, scan, &m_result.alikeWidths);
        const PlacementCandidate candidate = refiner.refine(*first);
        if (best.variant < 0 || candidate.isBetterThan(best.candidate))
            best = PlacementChoice{int(j), candidate};
    }
    if (best.variant >= 0)
        m_result.alikeWidths.keepHeld(best.candidate.x, sprite.variants[std::size_t(best.variant)].paddedMask.width());
    return best;
}

void TrialPacker::commitPlacement(std::size_t index, const PackableSprite& sprite, const PlacementChoice& choice)
{
    const SpriteVariant& variant = sprite.variants[std::size_t(choice.variant)];
    const QPoint position(choice.candidate.x, choice.candidate.y);
    m_mask.stamp(variant, position);
    m_result.placements[index] = TrialPlacement{true, choice.variant, position.x(), position.y()};
    ++m_result.placedCount;
    // Measured with the unpadded mask: position 90 and mask width 20 give 110, whatever the
    // padding.
    m_result.usedWidth = std::max(m_result.usedWidth, position.x() + variant.mask.width());
    m_result.usedHeight = std::max(m_result.usedHeight, position.y() + variant.mask.height());
}

bool TrialPacker::exceedsSheet(const PackableSpriteList& sprites, const TrialSpec& trialSpec)
{
    qint64 pixels = 0;
    for (const PackableSprite* sprite : sprites)
        pixels += sprite->pixelCount;
    // Multiplied in 64 bits, as 65536 x 65536 does not fit an int. Equal counts pass, since the
    // sprites might fill the sheet exactly.
    return pixels > qint64(trialSpec.width) * qint64(trialSpec.maxHeight);
}

PackTrialResult runPackTrial(const PackProblem& problem, const TrialSpec& trialSpec, const IAbortCheck* abortCheck,
                             const TrialCutoff& cutoff, MaskMemoryBudget& memory)
{
    // The packer keeps a reference to this list, so problem must stay alive and unchanged until
    // run returns.
    const PackableSpriteList& sprites = problem.orderedSprites[std::size_t(trialSpec.orderIndex)];
    // Answered before any mask is made: an unfinished result, or one that another trial has beaten.
    if (problem.goal != PackGoal::Best && TrialPacker::exceedsSheet(sprites, trialSpec))
        return unfinishedResult(sprites.size(), false);
    if (problem.goal == PackGoal::AnyComplete && cutoff.value())
        return unfinishedResult(sprites.size(), true);
    const std::size_t order = std::size_t(trialSpec.orderIndex);
    std::vector<std::size_t> snapshotPoints;
    // An order without an entry gets no snapshot points; its trial stores no state but may still
    // continue from one.
    if (order < problem.snapshotPoints.size())
        snapshotPoints = problem.snapshotPoints[order];
    // At every width: failing checks of one seed often share their narrower width, and a narrower
    // trial also continues from a wider one that decided alike.
    TrialPacker packer(sprites, trialSpec, abortCheck, cutoff, memory, problem.goal, problem.snapshots,
                       std::move(snapshotPoints));
    return packer.run();
}

} // namespace Polyvane

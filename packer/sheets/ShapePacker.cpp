/*
 * Fills texture sheets one after another until no entry of the input has an open set left. Each
 * sheet starts from the first open set of the current entry and is then topped up with sets of
 * compatible entries. Mode 1 hands whole lists of sets to the group sheet packer, the other modes
 * add set after set to m_polyPacker and undo one that does not fit. The placed flags on the sets
 * carry the state from sheet to sheet, so a sheet has to place at least its lead set or the loop
 * in pack() would not end.
 */
#include "ShapePacker.h"

#include "GroupSheetPacker.h"

#include <AbortException.h>
#include <Error.h>
#include <IAbortCheck.h>
#include <MaterialTextureSetFilters.h>
#include <TextureSetGroup.h>

namespace {

const QString listSeparator = QStringLiteral("\n  - ");

[[noreturn]] void throwCannotBePacked(const MaterialTextureSet& set)
{
    // join() puts the separator only between names, so it is also added in front to give the first
    // name its bullet.
    throw Error(QStringLiteral("The following meshes can't be packed on one texture.\n"
                               "Try to increase maximum texture size.\n")
                + listSeparator + set.meshNames().join(listSeparator));
}

int shapeCountOf(const MaterialTextureSet& set)
{
    int count = 0;
    for (const QSharedPointer<TextureSetGroup>& group : set.groups())
        count += int(group->shapes().size());
    return count;
}

} // namespace

ShapePacker::ShapePacker(int maxTextureSize, int meshDistance, const QString& sizeConstraints,
                         IAbortCheck* abortCheck, int mode, int threadCount)
    : QObject(nullptr)
    , m_abortCheck(abortCheck)
    , m_mode(mode)
    , m_threadCount(threadCount)
    , m_maxSize(maxTextureSize, maxTextureSize)
    , m_sizeConstraints(sizeConstraints)
    , m_meshDistance(meshDistance)
{
    // Reads the size constraints, mesh distance and abort check, so it runs after the member
    // initialisers.
    setUpPolyPacker();
}

// Defined here because the header only declares GroupSheetPacker, and destroying the unique_ptr
// needs the complete type.
ShapePacker::~ShapePacker() = default;

QList<PackedSheet> ShapePacker::pack(const PackerInput& input)
{
    // Cached shapes are keyed by the address of their group, so they are reused only within one
    // call.
    resetCaches();
    m_input = input;
    m_sheets.clear();
    m_totalShapeCount = 0;
    m_placedShapeCount = 0;
    // reportProgress() reports only rising values; without this reset a second call would stay
    // silent up to the percentage the first one reached.
    m_lastPercent = 0;
    placeShapelessSets();
    updateShapeCounts();
    reportProgress();
    for (const SetList& entry : std::as_const(m_input)) {
        // Asked again after each sheet. An entry may have nothing open when its turn comes,
        // because earlier sheets took its sets as candidates.
        while (hasUnplacedPackableSets(entry)) {
            const PackerInput compatible = compatibleEntries(m_input, entry);
            m_sheets.append(packSheet(entry, compatible));
        }
    }
    return m_sheets;
}

// A set without shapes needs no room: it is placed without a sheet rather than on an empty one.
void ShapePacker::placeShapelessSets()
{
    for (const SetList& entry : std::as_const(m_input)) {
        for (const QSharedPointer<MaterialTextureSet>& set : filterMaterialTextureSets(entry, UnplacedPackableSets)) {
            if (shapeCountOf(*set) == 0)
                set->setPlaced(true);
        }
    }
}

PackedSheet ShapePacker::packSheet(const SetList& entry, const PackerInput& compatible)
{
    const SetList currentSets = filterMaterialTextureSets(entry, UnplacedPackableSets);
    // first() needs an open set; pack() calls this only while the entry has one.
    const QSharedPointer<MaterialTextureSet> leadSet = currentSets.first();
    // Must be set before any sprite is built, since spriteTextureSize() scales each set against
    // these slots.
    m_sheetSlots = leadSet->textureSlots();
    SetList candidates;
    for (const SetList& other : compatible)
        candidates += filterMaterialTextureSets(other, UnplacedPackableSets);
    // Collected before packing, because the filter returns only unplaced sets and would miss the
    // ones placed on this sheet.
    const SetList allSets = currentSets + candidates;
    resetPolyPacker();

    QList<SpritePlacement> placements;
    QSize sheetSize;
    if (m_mode == 1) {
        const GroupPackResult result = packWithGroupSheetPacker(currentSets, candidates);
        placements = result.placements;
        sheetSize = result.sheetSize;
    } else {
        packSheetWithPlacementCore(leadSet, currentSets, compatible);
        placements = m_polyPacker.placements();
        sheetSize = m_polyPacker.usedSize();
    }

    SetList placedSets;
    SetList unplacedSets;
    for (const QSharedPointer<MaterialTextureSet>& set : allSets)
        (set->isPlaced() ? placedSets : unplacedSets).append(set);
    checkSetsNotSplit(placedSets, unplacedSets, placements);
    return PackedSheet(placements, sheetTextureSlots(firstTextureSlots(entry), sheetSize), sheetSize);
}

// Works in two passes. The first chooses among the entry's own sets with only the lead required;
// the second requires all of those and offers the candidates as well. If the second pass gives
// nothing, the first result stands. Sets are marked only at the end, from the final choice.
GroupPackResult ShapePacker::packWithGroupSheetPacker(const SetList& currentSets, const SetList& candidates)
{
    GroupSheetPacker& packer = groupSheetPacker();
    // The progress callback counts within the current sheet only: with 40 shapes placed before it,
    // a count of 5 is shown as 45.
    m_placedAtSheetStart = m_placedShapeCount;
    QList<GroupSprites> groups;
    for (const QSharedPointer<MaterialTextureSet>& set : currentSets)
        groups.append(buildGroupSprites(set));

    // Every sheet starts with the lead set, so the call fails only when the lead alone cannot be held.
    std::optional<GroupPackResult> result = packer.pack(groups, 1, m_maxSize);
    if (!result)
        throwCannotBePacked(*currentSets.first());
    QList<GroupSprites> chosen;
    // groupIndices refer to the list given to pack(), so this pass looks them up in groups and the
    // second one in extended.
    for (int index : std::as_const(result->groupIndices))
        chosen.append(groups[index]);

    if (!candidates.isEmpty()) {
        QList<GroupSprites> extended = chosen;
        for (const QSharedPointer<MaterialTextureSet>& set : candidates)
            extended.append(buildGroupSprites(set));
        // The size already reached is the limit: candidates never enlarge the sheet.
        if (std::optional<GroupPackResult> filled = packer.pack(extended, int(chosen.size()), result->sheetSize)) {
            result = std::move(filled);
            chosen.clear();
            for (int index : std::as_const(result->groupIndices))
                chosen.append(extended[index]);
        }
    }

    for (const GroupSprites& group : std::as_const(chosen)) {
        group.set->setPlaced(true);
        // Placements refer to sprites by plain pointer; this list shares their ownership.
        m_sheetShapes += group.sprites;
        // Recounts from the placed flags and so replaces the running value left by the callback.
        updateShapeCounts();
        reportProgress();
    }
    return *result;
}

// Built on first use and kept for all sheets of one pack() call, so that what it remembers of
// earlier attempts can serve later sheets.
GroupSheetPacker& ShapePacker::groupSheetPacker()
{
    if (!m_groupPacker) {
        m_groupPacker = std::make_unique<GroupSheetPacker>(
            m_meshDistance, m_sizeConstraints == QLatin1String("POT"), m_abortCheck, [this](int count) {
                m_placedShapeCount = m_placedAtSheetStart + count;
                reportProgress();
            },
            m_threadCount);
    }
    return *m_groupPacker;
}

GroupSprites ShapePacker::buildGroupSprites(const QSharedPointer<MaterialTextureSet>& set)
{
    const QSize textureSize = spriteTextureSize(*set);
    GroupSprites record;
    record.set = set;
    for (const QSharedPointer<TextureSetGroup>& group : set->groups()) {
        const int shapeCount = int(group->shapes().size());
        for (int index = 0; index < shapeCount; ++index)
            record.sprites.append(packerInputShape(group, index, textureSize));
    }
    return record;
}

// A miss inserts a null pointer that is filled through the reference. The size is part of the key
// because a set can be scaled differently on a sheet with other slots.
QSharedPointer<PackerInputShape> ShapePacker::packerInputShape(const QSharedPointer<TextureSetGroup>& group,
                                                               int index, QSize textureSize)
{
    QSharedPointer<PackerInputShape>& shape =
        m_shapeCache[ShapeKey(group.get(), index, textureSize.width(), textureSize.height())];
    if (!shape)
        shape = QSharedPointer<PackerInputShape>::create(group, index, textureSize);
    return shape;
}

QSize ShapePacker::spriteTextureSize(const MaterialTextureSet& set) const
{
    // With a maximum of 1024 x 512 and a factor of 2 the shapes are built for 2048 x 1024.
    return set.maxTextureSize() * textureSlotsCompatibility(m_sheetSlots, set.textureSlots());
}

// Counts afresh from the flags, which also takes back what spritePlaced() added for a set that was
// rolled back.
void ShapePacker::updateShapeCounts()
{
    int total = 0;
    int placed = 0;
    for (const SetList& entry : std::as_const(m_input)) {
        for (const QSharedPointer<MaterialTextureSet>& set : entry) {
            if (!set->isPackable())
                continue;
            const int count = shapeCountOf(*set);
            total += count;
            if (set->isPlaced())
                placed += count;
        }
    }
    m_totalShapeCount = total;
    m_placedShapeCount = placed;
}

void ShapePacker::reportProgress()
{
    // Widened first, as an int would overflow above 21474836 shapes. The division rounds down: 199
    // of 200 gives 99.
    const int percent = m_totalShapeCount == 0 ? 0 : int(qint64(m_placedShapeCount) * 100 / m_totalShapeCount);
    if (percent <= m_lastPercent)
        return;
    m_lastPercent = percent;
    emit progress(percent, QStringLiteral("Packing shape %1/%2...").arg(m_placedShapeCount).arg(m_totalShapeCount));
}

// Called by m_polyPacker. The count is provisional until updateShapeCounts() runs after the set.
void ShapePacker::spritePlaced(const SpritePlacement&)
{
    ++m_placedShapeCount;
    if (m_placedShapeCount % 10 == 0)
        reportProgress();
}

void ShapePacker::setUpPolyPacker()
{
    m_polyPacker.setSizeOptions(false, m_sizeConstraints == QLatin1String("POT"), QSize(), 1);
    m_polyPacker.setAllowRotation(true);
    m_polyPacker.setPadding(m_meshDistance, m_meshDistance);
    m_polyPacker.setAbortCheck(m_abortCheck);
    m_polyPacker.setProgressListener(this);
}

void ShapePacker::resetCaches()
{
    m_groupPacker.reset();
    m_shapeCache.clear();
}

void ShapePacker::packSheetWithPlacementCore(const QSharedPointer<MaterialTextureSet>& leadSet,
                                             const SetList& currentSets, const PackerInput& compatible)
{
    packSetWithPlacementCore(leadSet, m_maxSize);
    // The lead had an empty sheet to itself, so no later sheet could hold it either.
    if (!leadSet->isPlaced())
        throwCannotBePacked(*leadSet);
    packSetsWithPlacementCore(currentSets, m_maxSize);
    // Read once the entry's own sets are in, so that candidates fill gaps without enlarging the
    // sheet.
    const QSize limit = m_polyPacker.usedSize();
    for (const SetList& entry : compatible)
        packSetsWithPlacementCore(filterMaterialTextureSets(entry, UnplacedPackableSets), limit);
}

void ShapePacker::packSetsWithPlacementCore(const SetList& sets, QSize limit)
{
    for (const QSharedPointer<MaterialTextureSet>& set : sets) {
        if (!set->isPlaced())
            packSetWithPlacementCore(set, limit);
    }
}

void ShapePacker::packSetWithPlacementCore(const QSharedPointer<MaterialTextureSet>& set, QSize limit)
{
    if (set->isPlaced())
        return;
    set->setPlaced(packGroupsWithPlacementCore(set->groups(), spriteTextureSize(*set), limit));
    updateShapeCounts();
    reportProgress();
}

bool ShapePacker::packGroupsWithPlacementCore(const QList<QSharedPointer<TextureSetGroup>>& groups,
                                              QSize textureSize, QSize limit)
{
    savePolyPackerState();
    QList<const PolySprite*> sprites;
    for (const QSharedPointer<TextureSetGroup>& group : groups) {
        const int shapeCount = int(group->shapes().size());
        for (int index = 0; index < shapeCount; ++index) {
            const QSharedPointer<PackerInputShape> shape = packerInputShape(group, index, textureSize);
            m_sheetShapes.append(shape);
            sprites.append(shape.get());
        }
    }
    m_polyPacker.addSprites(sprites);
    m_polyPacker.pack(limit.width(), limit.height(), false);
    // Checked before the unplaced sprites, which an abort may leave behind and which would then
    // pass for a set that does not fit.
    if (m_abortCheck && m_abortCheck->isAborted())
        throw AbortException();
    if (!m_polyPacker.unplacedSprites().isEmpty()) {
        restorePolyPackerState();
        return false;
    }
    return true;
}

void ShapePacker::savePolyPackerState()
{
    m_savedPolyPacker = m_polyPacker;
    m_savedSheetShapes = m_sheetShapes;
}

void ShapePacker::restorePolyPackerState()
{
    m_polyPacker = m_savedPolyPacker;
    m_sheetShapes = m_savedSheetShapes;
    // The snapshot serves one rollback; the next attempt saves its own.
    m_savedPolyPacker = PolyPacker();
    m_savedSheetShapes.clear();
}

void ShapePacker::resetPolyPacker()
{
    m_polyPacker = PolyPacker();
    // The assignment above also dropped the options, abort check and listener.
    setUpPolyPacker();
}

PackerInput compatibleEntries(const PackerInput& input, const QList<QSharedPointer<MaterialTextureSet>>& entry)
{
    PackerInput result;
    for (const QList<QSharedPointer<MaterialTextureSet>>& other : input) {
        // Lists compare by their set pointers, so an entry is left out by identity, not by similar
        // content.
        if (other == entry || !hasUnplacedPackableSets(other))
            continue;
        if (compareFirstTextureSlots(other, entry))
            result.append(other);
    }
    return result;
}

QList<OutputTextureSlot> sheetTextureSlots(const QList<OutputTextureSlot>& slotList, QSize sheetSize)
{
    QList<OutputTextureSlot> result;
    for (const OutputTextureSlot& slot : slotList) {
        // On a 1024 x 1024 sheet a slot with scale 0.5 gets a 512 x 512 texture, with 1024 x 1024
        // as its target size.
        OutputTextureSlot texture(slot.textureType(), sheetSize * slot.scale());
        texture.setTargetSize(sheetSize);
        result.append(texture);
    }
    return result;
}

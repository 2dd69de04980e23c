#pragma once

#include "GroupPackResult.h"
#include "GroupSprites.h"
#include "PackedSheet.h"
#include "PolyPacker.h"

#include <MaterialTextureSet.h>
#include <OutputTextureSlot.h>
#include <PackerInput.h>
#include <PackerInputShape.h>

#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QSize>
#include <QString>

#include <map>
#include <memory>
#include <tuple>

class GroupSheetPacker;
class IAbortCheck;
class TextureSetGroup;

// The packing driver: fills one sheet after another for every entry of the packer input until
// no set of it is open, and returns one packed sheet per sheet. Mode 1 chooses and places the
// sets of a sheet through the group sheet packer; any other mode places them set by set with
// the single-threaded placement core, rolling back a set that does not fit.
class ShapePacker : public QObject, public PolyPacker::ProgressListener
{
    Q_OBJECT

public:
    // A null abort check never aborts. threadCount limits the packing threads (below 1: one per
    // core); it never changes a result.
    ShapePacker(int maxTextureSize, int meshDistance, const QString& sizeConstraints, IAbortCheck* abortCheck,
                int mode, int threadCount = 0);
    ~ShapePacker() override;

    // Marks every set it places; throws Error when a lead set fits on no sheet, AbortException on abort.
    QList<PackedSheet> pack(const PackerInput& input);

signals:
    void progress(int percent, const QString& currentTask);

private:
    using ShapeKey = std::tuple<const TextureSetGroup*, int, int, int>;
    using SetList = QList<QSharedPointer<MaterialTextureSet>>;

    PackedSheet packSheet(const SetList& entry, const PackerInput& compatible);
    GroupPackResult packWithGroupSheetPacker(const SetList& currentSets, const SetList& candidates);
    GroupSheetPacker& groupSheetPacker();
    GroupSprites buildGroupSprites(const QSharedPointer<MaterialTextureSet>& set);
    QSharedPointer<PackerInputShape> packerInputShape(const QSharedPointer<TextureSetGroup>& group, int index,
                                                      QSize textureSize);
    QSize spriteTextureSize(const MaterialTextureSet& set) const;
    void placeShapelessSets();
    void updateShapeCounts();
    void reportProgress();
    void spritePlaced(const SpritePlacement& placement) override;
    void setUpPolyPacker();
    void resetCaches();

    void packSheetWithPlacementCore(const QSharedPointer<MaterialTextureSet>& leadSet, const SetList& currentSets,
                                    const PackerInput& compatible);
    void packSetsWithPlacementCore(const SetList& sets, QSize limit);
    void packSetWithPlacementCore(const QSharedPointer<MaterialTextureSet>& set, QSize limit);
    bool packGroupsWithPlacementCore(const QList<QSharedPointer<TextureSetGroup>>& groups, QSize textureSize,
                                     QSize limit);
    void savePolyPackerState();
    void restorePolyPackerState();
    void resetPolyPacker();

    PolyPacker m_polyPacker;
    PolyPacker m_savedPolyPacker;
    IAbortCheck* m_abortCheck;
    int m_mode;
    int m_threadCount;
    QList<OutputTextureSlot> m_sheetSlots;
    std::map<ShapeKey, QSharedPointer<PackerInputShape>> m_shapeCache;
    std::unique_ptr<GroupSheetPacker> m_groupPacker;
    QList<QSharedPointer<PackerInputShape>> m_sheetShapes;
    QList<QSharedPointer<PackerInputShape>> m_savedSheetShapes;
    QSize m_maxSize;
    QString m_sizeConstraints;
    int m_meshDistance;
    int m_totalShapeCount = 0;
    int m_placedShapeCount = 0;
    int m_lastPercent = 0;
    int m_placedAtSheetStart = 0;
    PackerInput m_input;
    QList<PackedSheet> m_sheets;
};

// The entries, in input order, that still have an open set and whose first set's slots are a
// compatible subset of the entry's: their open sets may fill the rest of the entry's sheets.
PackerInput compatibleEntries(const PackerInput& input, const QList<QSharedPointer<MaterialTextureSet>>& entry);
// The output textures of a sheet: one per slot, at the sheet size times the slot's scale.
QList<OutputTextureSlot> sheetTextureSlots(const QList<OutputTextureSlot>& slotList, QSize sheetSize);

#pragma once

#include "FreeList.h"
#include "PolyPackerItem.h"

#include <ClipperAdapter.h>
#include <SpritePlacement.h>

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSharedPointer>
#include <QSize>
#include <QString>

#include <limits>
#include <memory>

class IAbortCheck;
class PolySprite;

// Single-threaded polygon placement core: places sprites largest first on one sheet, each in
// the smallest free block that takes it, where it touches the most placed material and sheet
// border while the used part of the sheet grows the least. A value type: copies share the
// immutable items, regions and blocks, so a copy serves as a rollback point.
class PolyPacker
{
public:
    using Item = PolyPackerItem;
    using ItemPointer = std::shared_ptr<const Item>;

    // One path of a placed item's padded outline, or one border strip.
    struct Region
    {
        explicit Region(const Clip::Path64& path);

        QRect bounds;
        Clip::Path64 path;
    };
    using RegionPointer = QSharedPointer<const Region>;

    // The best position found for one block over all orientations of an item.
    struct BestPosition
    {
        // Takes the position when its rounded score beats the best by more than 1, so earlier
        // candidates win ties and near ties.
        bool offer(double candidateScore, const QPoint& candidatePosition, const ItemPointer& candidate);

        bool found = false;
        double score = -std::numeric_limits<double>::infinity();
        QPoint position;
        ItemPointer item;
    };

    class ProgressListener
    {
    public:
        virtual ~ProgressListener();
        virtual void spritePlaced(const SpritePlacement& placement) = 0;
    };

    // Width of the part of a border strip that lies outside the sheet, so that borders count as contact.
    static constexpr int borderOverhang = 20;

    PolyPacker() = default;

    void setSizeOptions(bool square, bool powerOfTwo, const QSize& fixedSize, int sizeMultiple);
    void setAllowRotation(bool allowRotation);
    void setPadding(int borderPadding, int shapePadding);
    void setPositionStep(int step);
    void setAbortCheck(const IAbortCheck* abortCheck);
    void setProgressListener(ProgressListener* listener);

    // Items wait for the next pack.
    void addSprites(const QList<const PolySprite*>& sprites);
    void addSprite(const PolySprite* sprite);

    // Places every pending item on a sheet of at most width x height. Without restart the
    // sheet goes on around what is already placed; a size smaller in some dimension and
    // larger in none shrinks it first. On abort every pending sprite ends up unplaced.
    void pack(int width, int height, bool restart);
    void shrinkSheet(int width, int height);

    QList<SpritePlacement> placements() const { return m_placementList; }
    QList<const PolySprite*> unplacedSprites() const { return m_unplaced; }
    QSize usedSize() const { return m_usedSize; }

    QSize sheetSize() const { return m_sheetSize; }
    double totalItemArea() const { return m_totalItemArea; }
    const FreeList& freeList() const { return m_freeList; }
    QList<RegionPointer> occupiedRegions() const { return m_occupied; }
    QList<RegionPointer> borderRegions() const { return m_borders; }

    // (w, h) rounded up to a multiple, then to powers of two, then made square, as asked.
    static QSize roundedSize(QSize size, int multiple, bool powerOfTwo, bool square);

    // Debug output.
    QString statistics() const;
    void dumpOccupiedSvg(const QString& fileName) const;

private:
    void startSheet(int width, int height);
    void resetRegions(int width, int height);
    void rebuildBorders(int width, int height, bool closeRight, bool closeBottom);
    void estimateUsedSize();
    void sortItems();
    void failRemaining();
    bool tryPlace(const ItemPointer& item, bool relaxed);
    bool placeInBlock(const ItemPointer& item, const FreeList::Block& block, bool relaxed);
    Clip::Paths64 candidateRegion(const Item& candidate, const FreeList::Block& block, bool relaxed) const;
    void scorePathVertices(const Clip::Path64& path, const ItemPointer& candidate, BestPosition& best) const;
    void offerPosition(const QPoint& position, const ItemPointer& candidate, BestPosition& best) const;
    double scorePosition(const Item& candidate, const QPoint& position) const;
    QSize usedSizeWith(const Item& item, const QPoint& position) const;
    void commitPlacement(const ItemPointer& item, const QPoint& position);
    void occupy(const Item& item, const QPoint& position);

    QSize m_regionSize{-1, -1};
    int m_borderWidth = 0;
    QList<RegionPointer> m_occupied;
    QList<RegionPointer> m_borders;
    FreeList m_freeList;
    QList<ItemPointer> m_items;
    QList<SpritePlacement> m_placementList;
    QList<const PolySprite*> m_unplaced;
    QSize m_sheetSize;
    QSize m_fixedSize;
    double m_totalItemArea = 0.0;
    QSize m_usedSize;
    bool m_powerOfTwo = false;
    bool m_square = false;
    int m_borderPadding = 0;
    int m_shapePadding = 0;
    bool m_allowRotation = false;
    int m_sizeMultiple = 1;
    const IAbortCheck* m_abortCheck = nullptr;
    ProgressListener* m_listener = nullptr;
    int m_positionStep = 1;
};

#pragma once

#include "PolyPackerItem.h"

#include <ClipperAdapter.h>

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSharedPointer>
#include <QString>

#include <memory>

// The free space of the sheet the placement core fills, as blocks of one outer path with its
// holes, smallest area first. Blocks never change once made, so copies share them.
class FreeList
{
public:
    struct Block
    {
        // Keeps the paths; every coordinate is expected on whole pixels.
        explicit Block(const Clip::Paths64& paths);

        QRect bounds;
        // Outer path minus holes, square pixels.
        double area = 0.0;
        Clip::Paths64 paths;

        QString toString() const;
    };
    using BlockPointer = QSharedPointer<const Block>;

    // Area, then bounds x, then bounds y.
    static bool blockLess(const BlockPointer& a, const BlockPointer& b);

    // One block: the sheet inset by padding on every side.
    void reset(int width, int height, int padding, bool allowRotation);

    // The first block that can take the item by area and bounding size; null when none can.
    BlockPointer firstPosition(const std::shared_ptr<const PolyPackerItem>& item);
    // The next block for the item of the last firstPosition.
    BlockPointer nextPosition();

    // Cuts the item at the position, grown by padding, out of the block the last query returned.
    void placeSprite(const PolyPackerItem& item, const QPoint& position, int padding);

    // Clips the free space to a smaller sheet; a size larger in some dimension, or the same size,
    // changes nothing.
    void shrink(int width, int height);

    QList<BlockPointer> blocks() const { return m_blocks; }
    int currentIndex() const { return m_currentIndex; }
    QString freeBlocksStatistics() const;

private:
    Clip::Paths64 initialArea() const;
    BlockPointer positionFrom(int index);
    bool canTake(const Block& block, const PolyPackerItem& item) const;
    Clip::Paths64 cutShape(const PolyPackerItem& item, const QPoint& position, int padding) const;
    QList<BlockPointer> splitBlock(const Block& block, const Clip::Paths64& cut) const;

    int m_currentIndex = 0;
    int m_width = -1;
    int m_height = -1;
    int m_padding = 0;
    bool m_allowRotation = false;
    // Not owned: the item lives only while the packer tries it.
    std::weak_ptr<const PolyPackerItem> m_boundItem;
    QList<BlockPointer> m_blocks;
};

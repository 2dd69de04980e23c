#pragma once

#include <PackedSheet.h>
#include <PackerInputShape.h>
#include <SpritePlacement.h>

#include <QList>
#include <QSharedPointer>
#include <QSize>

namespace SheetTesting {

// A packed sheet turned back into sprite placements from its records alone: every placed shape
// rebuilt at its group's packing frame.
struct RebuiltSheet
{
    QList<QSharedPointer<PackerInputShape>> sprites;
    QList<SpritePlacement> placements;
    QSize size;
};

// The size is the target size of the sheet's first texture.
RebuiltSheet rebuildSheet(const PackedSheet& sheet);

struct FrameReport
{
    // Pixels the shape paints, mapped through its UV transform, that its sprite does not reserve.
    int paintedUnreserved = 0;
    // Pixels its sprite reserves outside the mapped unit UV square.
    int reservedOutsideUvRect = 0;
    int painted = 0;
    int reserved = 0;
};

// Paints one shape of a group as the output stage would: at the group's packing frame, moved
// by the shape's UV transform; compares with the pixels its placed sprite reserves.
FrameReport checkFrame(const PackedSheet& sheet, const QSharedPointer<TextureSetGroup>& group, int index);

} // namespace SheetTesting

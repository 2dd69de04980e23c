#pragma once

#include <SpritePlacement.h>

#include <QList>
#include <QSize>

// The sets chosen for one sheet and where their sprites lie.
struct GroupPackResult
{
    // Indices into the groups given to the packer: the required ones first, then those added.
    QList<int> groupIndices;
    QList<SpritePlacement> placements;
    QSize sheetSize;
};

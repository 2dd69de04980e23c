#pragma once

#include <MaterialTextureSet.h>
#include <PackerInputShape.h>

#include <QList>
#include <QSharedPointer>

// One material texture set with the sprites of all its shapes: placed on a sheet whole or not at all.
struct GroupSprites
{
    QSharedPointer<MaterialTextureSet> set;
    // Group after group in the set's order, each group's shapes by index.
    QList<QSharedPointer<PackerInputShape>> sprites;
};

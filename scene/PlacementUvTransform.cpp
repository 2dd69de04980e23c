/*
 * Converts a pixel placement into sheet fractions, swapping the sides for quarter turns: a 64x32
 * texture turned by 90 on a 256x128 sheet scales by 32/256 = 0.125 and 64/128 = 0.5.
 */
#include "PlacementUvTransform.h"

UVTransform uvTransformForPlacement(QPoint translation, int rotation, QSize textureSize, QSize sheetSize)
{
    const double sheetWidth = sheetSize.width();
    const double sheetHeight = sheetSize.height();
    const bool quarterTurn = rotation == 90 || rotation == 270;
    const double across = quarterTurn ? textureSize.height() : textureSize.width();
    const double down = quarterTurn ? textureSize.width() : textureSize.height();
    return UVTransform(translation.x() / sheetWidth, translation.y() / sheetHeight, across / sheetWidth,
                       down / sheetHeight, rotation, translation);
}

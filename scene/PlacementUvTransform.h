#pragma once

#include "UVTransform.h"

#include <QPoint>
#include <QSize>

// The UV transform of one placed sprite. translation is what the packer adds to a rotated
// sprite pixel to get its sheet pixel; textureSize is the size at which the sprite was
// rasterised and packed, so that UVs and painted pixels land in the same frame. The sheet
// size must have positive sides.
UVTransform uvTransformForPlacement(QPoint translation, int rotation, QSize textureSize, QSize sheetSize);

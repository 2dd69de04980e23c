#pragma once

#include <vector>

namespace Polyvane {

class PackableSprite;

// The prepared sprites of one packing problem; the sprite cache owns them.
using PackableSpriteList = std::vector<const PackableSprite*>;

// No narrower sheet takes every sprite in some rotation: the largest, over the sprites with
// variants, of their narrowest variant mask; 0 for an empty list.
int minimumSheetWidth(const PackableSpriteList& sprites);
// The largest padded-mask height of any variant; 0 when there is none.
int maxVariantExtent(const PackableSpriteList& sprites);
// The longest run of any padded mask (the first run of each variant); 0 when there is none.
int longestPaddedRun(const PackableSpriteList& sprites);
// The largest padded-mask width of any variant; 0 when there is none.
int widestPaddedMask(const PackableSpriteList& sprites);
// The largest mask width of any variant: the sheet width the longest sprite needs to lie flat
// when it may turn; 0 when there is none.
int widestMask(const PackableSpriteList& sprites);

} // namespace Polyvane

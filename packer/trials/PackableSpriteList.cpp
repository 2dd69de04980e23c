/*
 * Reduces a sprite list to single bounds on sheet size and search effort. Each function starts at
 * 0 and keeps a running maximum over the sprites or their variants, so an empty list gives 0 and
 * the order of the list does not matter.
 */
#include "PackableSpriteList.h"

#include "PackableSprite.h"

#include <algorithm>

namespace Polyvane {

// Takes the minimum within a sprite but the maximum across sprites: narrowest variants of 5 and 9
// cells give 9, since the sheet must hold both.
int minimumSheetWidth(const PackableSpriteList& sprites)
{
    int width = 0;
    for (const PackableSprite* sprite : sprites) {
        if (!sprite->variants.empty())
            width = std::max(width, sprite->minVariantWidth());
    }
    return width;
}

int maxVariantExtent(const PackableSpriteList& sprites)
{
    int extent = 0;
    for (const PackableSprite* sprite : sprites)
        extent = std::max(extent, sprite->maxPaddedHeight());
    return extent;
}

int longestPaddedRun(const PackableSpriteList& sprites)
{
    int longest = 0;
    for (const PackableSprite* sprite : sprites) {
        // Runs are kept longest first, so the front one bounds the whole variant.
        for (const SpriteVariant& variant : sprite->variants) {
            if (!variant.runs.empty())
                longest = std::max(longest, variant.runs.front().length);
        }
    }
    return longest;
}

int widestPaddedMask(const PackableSpriteList& sprites)
{
    int widest = 0;
    for (const PackableSprite* sprite : sprites)
        widest = std::max(widest, sprite->maxPaddedWidth());
    return widest;
}

int widestMask(const PackableSpriteList& sprites)
{
    int widest = 0;
    for (const PackableSprite* sprite : sprites) {
        for (const SpriteVariant& variant : sprite->variants)
            widest = std::max(widest, variant.mask.width());
    }
    return widest;
}

} // namespace Polyvane

/*
 * Checks how a sprite is turned into rotated mask variants and how sizes are drawn from lists of
 * such sprites. Each variant carries a rotation and a mask, and the sprite holds one bounds offset
 * and one origin offset per variant at the same index. The tests fix which rotations survive for a
 * shape, work the offsets out by hand, and then compare every variant pixel by pixel with variant
 * 0. The last ones feed sprites into the list functions and into the geometry a sheet mask is
 * built from.
 */
#include "MaskGeometry.h"
#include "PackableSprite.h"
#include "PackableSpriteList.h"
#include "SheetMask.h"
#include "SpritePlacement.h"
#include "TestSprite.h"
#include "TrialSpec.h"

#include <gtest/gtest.h>

#include <climits>

using namespace Polyvane;
using namespace Polyvane::testing;

namespace {

std::vector<int> rotations(const PackableSprite& sprite)
{
    std::vector<int> result;
    for (const SpriteVariant& v : sprite.variants)
        result.push_back(v.rotation);
    return result;
}

// Tries all four turns with rotation direction 0. The result keeps a pointer to the sprite, so the
// argument has to outlive it and must not be a temporary.
PackableSprite allTurns(const TestSprite& sprite, int shapePadding = 0)
{
    return PackableSprite(&sprite, shapePadding, true, 0, true);
}

TEST(PackableSprite, emptySpriteHasNoVariants)
{
    const TestSprite none({});
    const TestSprite blank({PolyShape()});
    for (const TestSprite* sprite : {&none, &blank}) {
        const PackableSprite packable = allTurns(*sprite);
        EXPECT_TRUE(packable.variants.empty());
        EXPECT_EQ(packable.pixelCount, 0);
        EXPECT_TRUE(packable.boundsOffsets.empty());
        EXPECT_TRUE(packable.originOffsets.empty());
        EXPECT_EQ(packable.maxPaddedWidth(), 0);
        EXPECT_EQ(packable.maxPaddedHeight(), 0);
        // With no variants the maxima are 0 and the minima INT_MAX, the neutral values, so an
        // empty sprite cannot sway a maximum or minimum taken over several sprites.
        EXPECT_EQ(packable.minVariantWidth(), INT_MAX);
        EXPECT_EQ(packable.minVariantHeight(), INT_MAX);
    }
}

TEST(PackableSprite, variantCountsByShapeAndOptions)
{
    const TestSprite square({rectShape(0, 0, 8, 8)});
    const TestSprite rect({rectShape(3, 4, 10, 4)});
    const TestSprite ell({lShape(0, 0, 10, 10)});
    const TestSprite holed({rectShape(0, 0, 10, 6, defaultTexture, {QPolygon({{2, 2}, {2, 4}, {4, 4}, {4, 2}})})});
    const TestSprite pair({rectShape(0, 0, 4, 2), rectShape(6, 0, 4, 2)});
    const TestSprite triangle({PolyShape(QPolygon({{0, 0}, {12, 0}, {0, 5}}), {}, QSize())});
    // With all turns asked for, turns that repeat an earlier mask are dropped: a square keeps one,
    // a rectangle two, an L all four. Otherwise only a single non-square rectangle without holes
    // gets a quarter turn, 90 for direction 0 and 270 for any other value tried, such as 1 or -3.
    // Holed, multi-part, L-shaped and triangular sprites stay upright.
    const struct
    {
        const TestSprite* sprite;
        bool allowRotation;
        int direction;
        bool all;
        std::vector<int> rotations;
    } cases[] = {
        {&rect, false, 0, true, {0}},
        {&ell, false, 0, true, {0}},
        {&square, true, 0, true, {0}},
        {&rect, true, 0, true, {0, 90}},
        {&ell, true, 0, true, {0, 90, 180, 270}},
        {&rect, true, 0, false, {0, 90}},
        {&rect, true, 1, false, {0, 270}},
        {&rect, true, -3, false, {0, 270}},
        {&square, true, 0, false, {0}},
        {&holed, true, 0, false, {0}},
        {&pair, true, 0, false, {0}},
        {&ell, true, 0, false, {0}},
        {&triangle, true, 0, false, {0}},
    };
    for (const auto& c : cases) {
        const PackableSprite packable(c.sprite, 1, c.allowRotation, c.direction, c.all);
        // The pointer difference prints the index of the failing table row.
        EXPECT_EQ(rotations(packable), c.rotations) << &c - cases;
        EXPECT_EQ(packable.boundsOffsets.size(), c.rotations.size());
        EXPECT_EQ(packable.originOffsets.size(), c.rotations.size());
        for (const SpriteVariant& v : packable.variants)
            EXPECT_EQ(v.padding, 1);
    }
    const PackableSprite quarter(&rect, 0, true, 0, false);
    EXPECT_EQ(quarter.boundsOffsets[1], QPoint(0, 0));
    EXPECT_EQ(quarter.variants[1].mask, quarter.variants[0].mask.rotated90());
}

TEST(PackableSprite, workedOffsets)
{
    const TestSprite rect({rectShape(10, 20, 30, 40)}, QSize(100, 200));
    const PackableSprite turned = allTurns(rect);
    ASSERT_EQ(rotations(turned), (std::vector<int>{0, 90}));
    EXPECT_EQ(turned.boundsOffsets, (std::vector<QPoint>{{0, 0}, {0, 0}}));
    // An origin offset leads from the mask's corner back to the corner of the turned texture.
    // Turned by 90, the 100 x 200 texture is 200 wide, and the rectangle's lower edge at 20 + 40 =
    // 60 becomes its left side at 200 - 60 = 140, while its old left edge 10 becomes the top.
    EXPECT_EQ(turned.originOffsets, (std::vector<QPoint>{{-10, -20}, {-140, -10}}));
    EXPECT_EQ(turned.width(), 30);
    EXPECT_EQ(turned.height(), 40);
    EXPECT_EQ(turned.pixelCount, 1200);

    const PackableSprite quarter90(&rect, 0, true, 0, false);
    EXPECT_EQ(quarter90.originOffsets, turned.originOffsets);
    const PackableSprite quarter270(&rect, 0, true, 1, false);
    EXPECT_EQ(rotations(quarter270), (std::vector<int>{0, 270}));
    // The other way round the old top edge 20 becomes the left side, and the right edge at 10 + 30
    // = 40 gives the top: 100 - 40 = 60.
    EXPECT_EQ(quarter270.originOffsets[1], QPoint(-20, -60));

    const TestSprite ell({lShape(10, 20, 30, 40)}, QSize(100, 200));
    const PackableSprite ellTurned = allTurns(ell);
    ASSERT_EQ(rotations(ellTurned), (std::vector<int>{0, 90, 180, 270}));
    // A half turn measures from the opposite corner: 100 - 40 = 60 across and 200 - 60 = 140 down.
    EXPECT_EQ(ellTurned.originOffsets[2], QPoint(-60, -140));
    EXPECT_EQ(ellTurned.originOffsets[0], QPoint(-10, -20));
    EXPECT_EQ(ellTurned.boundsOffsets[0], QPoint(0, 0));
}

TEST(PackableSprite, spritePaddingCountsInPixelsAndBounds)
{
    const TestSprite padded({rectShape(5, 5, 4, 4)}, QSize(50, 50), 2);
    const PackableSprite packable(&padded, 3, false, 0, false);
    // Sprite padding 2 widens the 4 pixel square to 8 and moves its corner from 5 to 3, hence the
    // origin offset of -3. Shape padding 3 leaves pixels and offsets alone and shows only in the
    // padded width, 8 + 2 * 3 = 14.
    EXPECT_EQ(packable.width(), 8);
    EXPECT_EQ(packable.height(), 8);
    EXPECT_EQ(packable.pixelCount, 64);
    EXPECT_EQ(packable.boundsOffsets[0], QPoint(0, 0));
    EXPECT_EQ(packable.originOffsets[0], QPoint(-3, -3));
    EXPECT_EQ(packable.maxPaddedWidth(), 14);

    // A negative sprite padding counts as none.
    const TestSprite negative({rectShape(5, 5, 4, 4)}, QSize(50, 50), -2);
    const PackableSprite unpadded(&negative, 0, false, 0, false);
    EXPECT_EQ(unpadded.pixelCount, 16);
    EXPECT_EQ(unpadded.boundsOffsets[0], QPoint(0, 0));
    EXPECT_EQ(paddedBounds(&negative), QRect(5, 5, 4, 4));
}

// Every variant is variant 0 turned, placed so that its offsets name the same texture points.
TEST(PackableSprite, variantsAgreeWithTurnedPixelsAndOffsets)
{
    const QSize texture(60, 50);
    const TestSprite ell({lShape(7, 3, 21, 13)}, texture, 1);
    const TestSprite skew({PolyShape(QPolygon({{2, 1}, {20, 4}, {9, 17}}), {}, QSize())}, texture);
    for (const TestSprite* sprite : {&ell, &skew}) {
        const PackableSprite packable = allTurns(*sprite);
        const SpriteVariant& base = packable.variants[0];
        // Texture position of pixel (0, 0) in the unturned mask; base pixels are added to it to
        // get texture points.
        const QPoint origin0 = -packable.originOffsets[0];
        for (std::size_t i = 0; i < packable.variants.size(); ++i) {
            const SpriteVariant& v = packable.variants[i];
            // Rotated-frame position of mask pixel (0, 0) of this variant.
            const QPoint t = turnRect(QRect(QPoint(0, 0), texture), v.rotation).topLeft() - packable.originOffsets[i];
            // Equal counts make the one-way pixel check below sufficient: a turn maps distinct
            // pixels to distinct cells, so once every base pixel lands on a set cell there can be
            // no extra ones.
            EXPECT_EQ(v.mask.count(), base.mask.count());
            for (int y = 0; y < base.mask.height(); ++y)
                for (int x = 0; x < base.mask.width(); ++x) {
                    if (!base.mask.test(x, y))
                        continue;
                    // The pixel is turned as a 1 x 1 rectangle, not as a point, so that the top
                    // left corner found afterwards is that of the cell it covers.
                    const QPoint cell = turnRect(QRect(origin0 + QPoint(x, y), QSize(1, 1)), v.rotation).topLeft() - t;
                    ASSERT_TRUE(v.mask.test(cell.x(), cell.y())) << v.rotation;
                }
            EXPECT_EQ(packable.boundsOffsets[i], turnRect(paddedBounds(sprite), v.rotation).topLeft() - t);
        }
    }
}

TEST(PackableSpriteList, widthAndExtentBounds)
{
    const TestSprite tall({rectShape(0, 0, 10, 40)});
    const TestSprite flat({rectShape(0, 0, 30, 5)});
    const TestSprite none({});
    const PackableSprite a = allTurns(tall), b = allTurns(flat), c = allTurns(none);
    // Each sprite counts with its narrowest variant, 10 for the tall one and 5 for the flat one,
    // and the largest of these decides. The empty sprite's INT_MAX must not get in.
    EXPECT_EQ(minimumSheetWidth({&a, &b, &c}), 10);
    EXPECT_EQ(minimumSheetWidth({}), 0);
    EXPECT_EQ(maxVariantExtent({}), 0);
    EXPECT_EQ(maxVariantExtent({&c}), 0);

    const TestSprite small({rectShape(0, 0, 10, 4)});
    const PackableSprite d = allTurns(small, 2);
    EXPECT_EQ(maxVariantExtent({&d}), 14);
    EXPECT_EQ(widestPaddedMask({&d}), 14);
    EXPECT_EQ(longestPaddedRun({&d, &c}), 14);
    EXPECT_EQ(longestPaddedRun({}), 0);
}

TEST(MaskGeometry, fromSpritesTakesSpecAndLargestMasks)
{
    const TestSprite tall({rectShape(0, 0, 10, 70)});
    const TestSprite wide({rectShape(0, 0, 90, 3)});
    const TestSprite none({});
    const PackableSprite a = allTurns(tall, 2), b(&wide, 2, false, 0, false), c = allTurns(none, 2);
    TrialSpec trialSpec;
    trialSpec.width = 120;
    trialSpec.maxHeight = 500;
    trialSpec.estimatedHeight = 40;
    trialSpec.shapePadding = 2;
    const MaskGeometry g = MaskGeometry::fromSprites({&a, &b, &c}, trialSpec);
    EXPECT_EQ(g.width, 120);
    EXPECT_EQ(g.maxHeight, 500);
    EXPECT_EQ(g.height, 40);
    EXPECT_EQ(g.padding, 2);
    // The 90-degree variant of the tall sprite is 74 wide padded; the wide one is 94.
    EXPECT_EQ(g.longestRun, 94);
    EXPECT_EQ(g.widestPaddedMask, 94);
    // The estimate mirrors the mask it describes.
    const SheetMask mask(g);
    // The estimate takes the height without padding, as the spec gives it; the padding rows are
    // added on both sides of the comparison.
    EXPECT_EQ(mask.memoryUsage(), g.memoryEstimate(trialSpec.estimatedHeight));
}

} // namespace

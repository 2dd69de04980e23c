/*
 * Checks how a placement turns between an origin translation and the top-left corner of the
 * turned, padded bounds. Both factories are run against each other, so the offset from
 * rotatedBoundsTopLeft has to cancel out. The turning rule is pinned by literal rectangles.
 */
#include "SpritePlacement.h"
#include "TestSprite.h"

#include <gtest/gtest.h>

using namespace Polyvane;
using namespace Polyvane::testing;

namespace {

TEST(SpritePlacement, translationRoundTripsForEveryRotation)
{
    const TestSprite sprite({rectShape(10, 20, 30, 40)}, QSize(100, 200), 3);
    for (int rotation : {0, 90, 180, 270}) {
        const SpritePlacement placement = SpritePlacement::fromTranslation(&sprite, QPoint(17, -5), rotation);
        EXPECT_EQ(placement.translation(), QPoint(17, -5)) << rotation;
        EXPECT_EQ(placement.position, QPoint(17, -5) + rotatedBoundsTopLeft(&sprite, rotation));
        EXPECT_EQ(placement.rotation, rotation);
        const SpritePlacement same = SpritePlacement::atPosition(&sprite, placement.position, rotation);
        EXPECT_EQ(same.translation(), QPoint(17, -5));
        EXPECT_EQ(same.sprite, &sprite);
    }
}

TEST(SpritePlacement, turnRectTable)
{
    // A quarter turn maps (x, y) to (-y, x). The y span 20..60 becomes x from -60 to -20 and the x
    // span 10..40 becomes y, giving QRect(-60, 10, 40, 30). Angles other than 90, 180 and 270
    // leave the rectangle unchanged.
    const QRect r(10, 20, 30, 40);
    const struct
    {
        int rotation;
        QRect expected;
    } cases[] = {
        {0, r},
        {90, QRect(-60, 10, 40, 30)},
        {180, QRect(-40, -60, 30, 40)},
        {270, QRect(20, -40, 40, 30)},
        {45, r},
        {-90, r},
        {360, r},
    };
    for (const auto& c : cases)
        EXPECT_EQ(turnRect(r, c.rotation), c.expected) << c.rotation;
    EXPECT_EQ(turnRect(turnRect(turnRect(turnRect(r, 90), 90), 90), 90), r);
    EXPECT_EQ(turnRect(turnRect(r, 90), 270), r);
}

TEST(SpritePlacement, paddedBoundsTurnAboutTheOrigin)
{
    const TestSprite sprite({rectShape(10, 20, 30, 40)}, QSize(100, 200), 2);
    EXPECT_EQ(sprite.boundingRect(), QRect(10, 20, 30, 40));
    EXPECT_EQ(paddedBounds(&sprite), QRect(8, 18, 34, 44));
    EXPECT_EQ(rotatedBoundsTopLeft(&sprite, 0), QPoint(8, 18));
    EXPECT_EQ(rotatedBoundsTopLeft(&sprite, 90), QPoint(-62, 8));
}

} // namespace

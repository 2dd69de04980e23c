/*
 * Checks that a cache of prepared sprites builds each sprite once, hands back the same object on
 * later requests, and answers in request order with repeats kept. The fixture owns six sprites and
 * the options; tests count preparations through the sprites' size calls and make single sprites
 * fail by setting their failure field. After a failure the same cache is asked again, because
 * entries made before it have to survive.
 */
#include "Error.h"
#include "PackableSprite.h"
#include "PackableSpriteCache.h"
#include "TestSprite.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Polyvane;
using namespace Polyvane::testing;

namespace {

class PackableSpriteCacheTest : public ::testing::Test
{
protected:
    PackableSpriteCacheTest()
    {
        // Widths run from 3 to 8 at height 2, so no sprite is square and each has a distinct
        // quarter turn, which gives two variants.
        for (int i = 0; i < 6; ++i)
            sprites.push_back(std::make_unique<TestSprite>(QList<PolyShape>{rectShape(i, 0, 3 + i, 2)}));
        options.shapePadding = 1;
        options.allowRotation = true;
        options.allRotations = true;
    }

    const PolySprite* sprite(int i) const { return sprites[std::size_t(i)].get(); }
    // Relies on one preparation asking the sprite for its size exactly once, so that the call
    // count equals the number of builds.
    int builds(int i) const { return sprites[std::size_t(i)]->sizeCalls; }

    std::vector<std::unique_ptr<TestSprite>> sprites;
    PackOptions options;
};

TEST_F(PackableSpriteCacheTest, buildsEachSpriteOnceAndKeepsOrder)
{
    PackableSpriteCache cache(options);
    EXPECT_TRUE(cache.sprites({}).empty());

    const PackableSpriteList first = cache.sprites({sprite(0), sprite(1), sprite(0), sprite(0)});
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first[0], first[2]);
    EXPECT_EQ(first[0], first[3]);
    EXPECT_EQ(first[0]->sprite, sprite(0));
    EXPECT_EQ(first[1]->sprite, sprite(1));
    EXPECT_EQ(first[0]->variants.front().padding, 1);
    EXPECT_EQ(first[0]->variants.size(), 2u);
    EXPECT_EQ(builds(0), 1);
    EXPECT_EQ(builds(1), 1);

    const PackableSpriteList again = cache.sprites({sprite(0), sprite(1), sprite(0), sprite(0)});
    EXPECT_EQ(again, first);
    // A request that mixes known and new sprites gets the known one at its place in the request,
    // still as the same pointer.
    const PackableSpriteList overlap = cache.sprites({sprite(2), sprite(1), sprite(3)});
    EXPECT_EQ(overlap[1], first[1]);
    EXPECT_EQ(builds(0), 1);
    EXPECT_EQ(builds(1), 1);
    EXPECT_EQ(builds(2), 1);
    EXPECT_EQ(builds(3), 1);
}

TEST_F(PackableSpriteCacheTest, outOfMemoryKeepsEarlierEntries)
{
    PackableSpriteCache cache(options);
    const PackableSpriteList first = cache.sprites({sprite(0), sprite(1)});

    sprites[3]->failure = TestSprite::Failure::OutOfMemory;
    try {
        cache.sprites({sprite(2), sprite(0), sprite(3), sprite(4)});
        FAIL() << "no exception";
    } catch (const Error& error) {
        EXPECT_EQ(error.message(),
                  "Packing ran out of memory. Reduce the maximum texture size or the shape padding.");
    }

    sprites[3]->failure = TestSprite::Failure::None;
    // Read after the failure, so the check below does not depend on how far the failed call got
    // with sprite 2.
    const int buildsBefore = builds(2);
    const PackableSpriteList later = cache.sprites({sprite(1), sprite(2), sprite(3), sprite(0)});
    EXPECT_EQ(later[0], first[1]);
    EXPECT_EQ(later[3], first[0]);
    EXPECT_EQ(later[1]->sprite, sprite(2));
    EXPECT_EQ(later[2]->sprite, sprite(3));
    // The failed call kept nothing, so its sprites were prepared afresh.
    EXPECT_EQ(builds(2), buildsBefore + 1);
    EXPECT_EQ(builds(0), 1);
    EXPECT_EQ(later[3]->variants.size(), 2u);
}

TEST_F(PackableSpriteCacheTest, otherErrorsPassThrough)
{
    PackableSpriteCache cache(options);
    const PackableSpriteList first = cache.sprites({sprite(0)});
    sprites[5]->failure = TestSprite::Failure::Error;
    try {
        cache.sprites({sprite(5), sprite(1)});
        FAIL() << "no exception";
    } catch (const Error& error) {
        EXPECT_EQ(error.message(), "broken sprite");
    }
    // The list holds pointers, so equality means the entry itself survived, not that an equal one
    // was rebuilt.
    EXPECT_EQ(cache.sprites({sprite(0)}), first);
}

} // namespace

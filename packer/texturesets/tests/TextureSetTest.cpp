/*
 * Checks texture sets as values and as hash keys, the lookups on them, and how a set is read from
 * a material. Equality takes in entry order and image size, while the hash leaves both out, so
 * unequal sets may share a hash but equal ones must. Types and paths are compared with their case.
 * The material tests use scene textures and cover missing textures and an image that cannot be
 * read.
 */
#include "TestScene.h"
#include "TextureSet.h"

#include <Error.h>

#include <gtest/gtest.h>

#include <QHash>

namespace {

const TextureSet albedoNormal = textureSet({{"Albedo", "/t/a.png", 512, 512}, {"NormalMap", "/t/n.png", 512, 512}});

struct SetPair
{
    const char* name;
    TextureSet other;
    bool equal;
    // Kept apart from equal because a reordered or resized set is unequal and still has to hash
    // alike.
    bool sameHash;
};

TEST(TextureSet, EqualityAndHash)
{
    const QList<SetPair> cases = {
        {"same entries", textureSet({{"Albedo", "/t/a.png", 512, 512}, {"NormalMap", "/t/n.png", 512, 512}}), true,
         true},
        {"other order", textureSet({{"NormalMap", "/t/n.png", 512, 512}, {"Albedo", "/t/a.png", 512, 512}}), false,
         true},
        {"other image size", textureSet({{"Albedo", "/t/a.png", 512, 512}, {"NormalMap", "/t/n.png", 256, 256}}),
         false, true},
        {"type differs in case", textureSet({{"albedo", "/t/a.png", 512, 512}, {"NormalMap", "/t/n.png", 512, 512}}),
         false, false},
        {"path differs in case", textureSet({{"Albedo", "/t/A.png", 512, 512}, {"NormalMap", "/t/n.png", 512, 512}}),
         false, false},
        {"one entry fewer", textureSet({{"Albedo", "/t/a.png", 512, 512}}), false, false},
    };
    for (const SetPair& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(albedoNormal == c.other, c.equal);
        // A second seed shows that the agreement does not hang on a seed of 0.
        for (size_t seed : {size_t(0), size_t(0x1234567)})
            EXPECT_EQ(qHash(albedoNormal, seed) == qHash(c.other, seed), c.sameHash);
    }
    // An empty set hashes to 0 whatever the seed, here 77.
    EXPECT_EQ(qHash(TextureSet(), 77), 0u);
}

TEST(TextureSet, ReorderedSetsAreDistinctKeys)
{
    QHash<TextureSet, int> keys;
    keys.insert(albedoNormal, 1);
    // The swapped set has the same hash as the first key, so only the comparison for equality
    // keeps the two apart.
    keys.insert(TextureSet{albedoNormal[1], albedoNormal[0]}, 2);
    // An equal key replaces the value 1 with 3 and adds no entry.
    keys.insert(albedoNormal, 3);
    EXPECT_EQ(keys.size(), 2);
    EXPECT_EQ(keys.value(albedoNormal), 3);
}

TEST(TextureSet, LargestAndSmallestImage)
{
    struct Case
    {
        TextureSet set;
        QSize largest;
        QSize smallest;
    };
    // Images rank by pixel count, and the first one wins a tie: 512 x 512, 1024 x 256 and 256 x
    // 1024 all have 262144 pixels, so the first is both largest and smallest. In the fourth set 8
    // x 32 ties with 16 x 16 at 256, and 4 x 4 with 2 x 8 at 16. A product of 65536 x 65536 is
    // 2^32, which would wrap to 0 in 32 bits and rank below 1 x 1.
    const QList<Case> cases = {
        {textureSet({{"A", "a", 512, 512}, {"B", "b", 1024, 256}, {"C", "c", 256, 1024}}), QSize(512, 512),
         QSize(512, 512)},
        {textureSet({{"A", "a", 2048, 2048}, {"B", "b", 1024, 1024}, {"C", "c", 512, 2048}}), QSize(2048, 2048),
         QSize(1024, 1024)},
        {textureSet({{"A", "a", 16, 16}, {"B", "b", 32, 8}, {"C", "c", 64, 4}}), QSize(16, 16), QSize(16, 16)},
        {textureSet({{"A", "a", 8, 32}, {"B", "b", 4, 4}, {"C", "c", 16, 16}, {"D", "d", 2, 8}}), QSize(8, 32),
         QSize(4, 4)},
        // Products beyond 32 bits are compared exactly.
        {textureSet({{"A", "a", 65536, 65536}, {"B", "b", 1, 1}}), QSize(65536, 65536), QSize(1, 1)},
        {TextureSet(), QSize(0, 0), QSize(0, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(largestImageSize(c.set), c.largest);
        EXPECT_EQ(smallestImageSize(c.set), c.smallest);
    }
}

TEST(TextureSet, TypeLookupIsExact)
{
    EXPECT_EQ(indexOfTextureType(albedoNormal, "NormalMap"), 1);
    EXPECT_EQ(indexOfTextureType(albedoNormal, "normalmap"), -1);
    EXPECT_EQ(indexOfTextureType(albedoNormal, "Emissive"), -1);
    // When a type occurs twice, the lookup returns the first index.
    const TextureSet twice = textureSet({{"A", "x", 1, 1}, {"A", "y", 1, 1}});
    EXPECT_EQ(indexOfTextureType(twice, "A"), 0);
}

TEST(TextureSet, SharedFilesIgnoreTypes)
{
    const TextureSet other = textureSet({{"Emissive", "/t/n.png", 512, 512}});
    EXPECT_TRUE(sharesTextureFile(albedoNormal, other));
    EXPECT_TRUE(sharesTextureFile(other, albedoNormal));
    EXPECT_FALSE(sharesTextureFile(albedoNormal, textureSet({{"Albedo", "/t/A.png", 512, 512}})));
    EXPECT_FALSE(sharesTextureFile(albedoNormal, TextureSet()));
    EXPECT_FALSE(sharesTextureFile(TextureSet(), albedoNormal));
}

TEST(TextureSet, OfMaterialFollowsItsTypeOrder)
{
    TestScene scene;
    // Albedo and Mask use the same file and must remain two entries; sides of different length
    // would reveal a swapped width and height.
    TestMaterial* material = scene.material(
        textureSet({{"NormalMap", "/t/n.png", 256, 128}, {"Albedo", "/t/a.png", 512, 256}, {"Mask", "/t/a.png", 512, 256}}));
    const TextureSet set = textureSetOf(*material);
    ASSERT_EQ(set.size(), 3);
    EXPECT_EQ(set[0], TextureSetEntry("NormalMap", "/t/n.png", QSize(256, 128)));
    EXPECT_EQ(set[1], TextureSetEntry("Albedo", "/t/a.png", QSize(512, 256)));
    EXPECT_EQ(set[2], TextureSetEntry("Mask", "/t/a.png", QSize(512, 256)));
    EXPECT_TRUE(textureSetOf(*scene.material(TextureSet())).isEmpty());
}

TEST(TextureSet, OfMaterialSkipsTypesWithoutTexture)
{
    TestScene scene;
    TestTexture* albedo = scene.texture("/t/a.png", QSize(64, 64));
    // The null texture comes first, so skipping it has to move Albedo up to index 0 without
    // leaving a gap.
    TestMaterial material({{"NormalMap", nullptr}, {"Albedo", albedo}});
    EXPECT_EQ(textureSetOf(material), textureSet({{"Albedo", "/t/a.png", 64, 64}}));
}

TEST(TextureSet, OfMaterialPassesOnUnreadableImages)
{
    // The invalid size and the false flag make a texture whose image data cannot be read.
    TestTexture broken("/t/broken.png", QSize(), false);
    TestMaterial material({{"Albedo", &broken}});
    try {
        textureSetOf(material);
        // Reached only if textureSetOf returns normally, which would hide the read failure from
        // the caller.
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.message(), "Failed to read image data from /t/broken.png");
    }
}

} // namespace

/*
 * Checks how a table sorts polygon lists into groups keyed by the texture set of a list's
 * material, and what it does with lists that yield no textures. The tests add lists made by a
 * TestScene, then read back the key order and the group behind a key. Keys compare by value, so a
 * set built by hand finds the group of a set read from a material. Areas and shapes need
 * computeShapes after the lists are in.
 */
#include "TestScene.h"
#include "TextureSetGroupTable.h"

#include <gtest/gtest.h>

namespace {

const TextureSet albedo = textureSet({{"Albedo", "/t/a.png", 64, 64}});
const QList<QPolygonF> square = {uvRect(0.25, 0.25, 0.5, 0.5)};

TEST(TextureSetGroupTable, RefusesMaterialsWithoutTextures)
{
    TestScene scene;
    TextureSetGroupTable table;
    EXPECT_FALSE(table.addPolygonList(scene.polygonList(TextureSet(), square)));
    TestTexture* texture = scene.texture("/t/a.png", QSize(64, 64));
    // The type is present but has no texture, so the set comes out empty, just as for a material
    // without types.
    TestMaterial onlyMissing({{"NormalMap", nullptr}});
    EXPECT_FALSE(table.addPolygonList(scene.polygonList(scene.mesh("m"), &onlyMissing, square)));
    EXPECT_FALSE(table.addPolygonList(scene.polygonList(scene.mesh("m"), nullptr, square)));
    // A refused list must leave nothing behind: neither a key nor a group for the empty set.
    EXPECT_TRUE(table.textureSets().isEmpty());
    EXPECT_TRUE(table.group(TextureSet()).isNull());
    TestMaterial material({{"Albedo", texture}});
    EXPECT_TRUE(table.addPolygonList(scene.polygonList(scene.mesh("m"), &material, square)));
    EXPECT_EQ(table.textureSets(), QList<TextureSet>({albedo}));
}

TEST(TextureSetGroupTable, GroupsByEqualTextureSets)
{
    TestScene scene;
    TextureSetGroupTable table;
    const TextureSet normalFirst = textureSet({{"NormalMap", "/t/n.png", 64, 64}, {"Albedo", "/t/a.png", 64, 64}});
    const TextureSet albedoFirst = textureSet({{"Albedo", "/t/a.png", 64, 64}, {"NormalMap", "/t/n.png", 64, 64}});
    const TextureSet resized = textureSet({{"Albedo", "/t/a.png", 128, 128}});
    // Lists of different meshes and materials (as from different models) with equal sets.
    TestPolygonList* first = scene.polygonList(albedo, square);
    TestPolygonList* reordered = scene.polygonList(normalFirst, square);
    TestPolygonList* second = scene.polygonList(albedo, square);
    TestPolygonList* other = scene.polygonList(albedoFirst, square);
    TestPolygonList* bigger = scene.polygonList(resized, square);
    // The list first goes in again at the end, so its group must hold it twice, in order of
    // adding, while the number of keys stays at four.
    for (PolygonList* list : {first, reordered, second, other, bigger, first})
        EXPECT_TRUE(table.addPolygonList(list));

    EXPECT_EQ(table.textureSets(), QList<TextureSet>({albedo, normalFirst, albedoFirst, resized}));
    EXPECT_EQ(table.group(albedo)->polygonLists(), QList<PolygonList*>({first, second, first}));
    EXPECT_EQ(table.group(normalFirst)->polygonLists(), QList<PolygonList*>({reordered}));
    EXPECT_EQ(table.group(albedoFirst)->polygonLists(), QList<PolygonList*>({other}));
    EXPECT_EQ(table.group(resized)->polygonLists(), QList<PolygonList*>({bigger}));
    for (const TextureSet& set : table.textureSets())
        EXPECT_EQ(table.group(set)->textureSet(), set);
}

TEST(TextureSetGroupTable, KeepsOrderOfFirstUse)
{
    TestScene scene;
    TextureSetGroupTable table;
    QList<TextureSet> expected;
    // 37 is odd, so i * 37 % 64 takes each value from 0 to 63 once (0, 37, 10, 47, ...) and
    // expected gets no duplicates.
    for (int i = 0; i < 64; ++i) {
        // A scrambled sequence, each set added twice in a row and once more later.
        const int n = (i * 37) % 64;
        const TextureSet set = textureSet({{"Albedo", QStringLiteral("/t/%1.png").arg(n), 32, 32}});
        expected.append(set);
        table.addPolygonList(scene.polygonList(set, square));
        table.addPolygonList(scene.polygonList(set, square));
        // i / 2 is at most i, so this set is already in expected, and adding to it again must not
        // move its key.
        table.addPolygonList(scene.polygonList(expected[i / 2], square));
    }
    EXPECT_EQ(table.textureSets(), expected);
}

TEST(TextureSetGroupTable, EmptyTable)
{
    TextureSetGroupTable table;
    table.computeShapes();
    EXPECT_TRUE(table.textureSets().isEmpty());
}

TEST(TextureSetGroupTable, ComputesShapesOfEveryGroup)
{
    TestScene scene;
    TextureSetGroupTable table;
    const TextureSet other = textureSet({{"Albedo", "/t/b.png", 64, 64}});
    table.addPolygonList(scene.polygonList(albedo, {uvRect(0, 0, 0.5, 0.5)}));
    table.addPolygonList(scene.polygonList(other, {uvRect(0, 0, 0.25, 0.25), uvRect(0.5, 0.5, 0.25, 0.25)}));
    table.computeShapes();
    // A UV unit is 2^20 grid steps: 0.5 x 0.5 covers 2^19 * 2^19 = 2^38, and two squares of side
    // 0.25 cover 2 * 2^36 = 2^37.
    EXPECT_EQ(table.group(albedo)->area(), quint64(1) << 38);
    EXPECT_EQ(table.group(other)->shapes().size(), 2);
    EXPECT_EQ(table.group(other)->area(), quint64(1) << 37);
}

TEST(TextureSetGroupTable, ClearLeavesSharedGroupsAlive)
{
    TestScene scene;
    TextureSetGroupTable table;
    TestPolygonList* list = scene.polygonList(albedo, square);
    table.addPolygonList(list);
    const QSharedPointer<TextureSetGroup> kept = table.group(albedo);
    table.clear();
    EXPECT_TRUE(table.group(albedo).isNull());
    EXPECT_TRUE(table.textureSets().isEmpty());
    EXPECT_EQ(kept->polygonLists(), QList<PolygonList*>({list}));
    EXPECT_EQ(kept->textureSet(), albedo);

    // A fresh run makes a fresh group.
    table.addPolygonList(list);
    // The pointer kept still owns the old group, so a new group cannot reuse its address and
    // comparing pointers tells them apart.
    EXPECT_NE(table.group(albedo), kept);
}

} // namespace

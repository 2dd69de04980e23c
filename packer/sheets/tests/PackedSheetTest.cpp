/*
 * Tests how a packed sheet turns sprite placements in pixels into per-group lists of shape
 * placements in fractions of the sheet, and how sets split across textures are reported. The
 * fixture builds groups in a shared scene and wraps single shapes as sprites, which placements
 * refer to by raw pointer. Most tests then read a sheet back group by group, checking order,
 * transforms, packing frame and textures. The last test needs no fixture and checks the slot sizes
 * worked out for a given sheet size.
 */
#include "SheetScene.h"

#include <Error.h>
#include <PackedSheet.h>
#include <PackerInputShape.h>
#include <ShapePacker.h>

#include <gtest/gtest.h>

using namespace SheetTesting;

namespace {

class PackedSheetTest : public testing::Test
{
protected:
    // A group with two shapes far apart on a 512 x 256 texture.
    QSharedPointer<TextureSetGroup> twoShapeGroup(const QString& mesh)
    {
        return scene.group(textures({{"diffuse", mesh + ".png", 512, 256}}),
                           {uvRect(0.0, 0.0, 0.2, 0.2), uvRect(0.6, 0.6, 0.2, 0.2)}, mesh);
    }

    // Stores the sprite in m_sprites before returning it, so callers may pass on the bare pointer
    // from get() and drop the shared pointer at once. The size is the one the sprite is packed at
    // and defaults to the texture size of twoShapeGroup.
    QSharedPointer<PackerInputShape> sprite(const QSharedPointer<TextureSetGroup>& group, int index,
                                            QSize size = QSize(512, 256))
    {
        auto shape = QSharedPointer<PackerInputShape>::create(group, index, size);
        m_sprites.append(shape);
        return shape;
    }

    SheetScene scene;

private:
    // Keeps the sprites alive until the test ends; otherwise the pointer inside a placement would
    // dangle once the expression that built it is over.
    QList<QSharedPointer<PackerInputShape>> m_sprites;
};

TEST_F(PackedSheetTest, ExamplePlacementTurnedAQuarter)
{
    const auto group = twoShapeGroup("a");
    ASSERT_EQ(group->shapes().size(), 2);
    const QList<OutputTextureSlot> textures{OutputTextureSlot("diffuse", QSize(1024, 1024))};
    // Offsets are position over sheet size: 100 / 1024 = 0.09765625 and 200 / 1024 = 0.1953125.
    // Scales are frame over sheet size, 512 / 1024 = 0.5 and 256 / 1024 = 0.25; a quarter turn
    // swaps them and leaves the offsets alone.
    for (const auto& [rotation, scaleU, scaleV] : QList<std::tuple<int, double, double>>{{90, 0.25, 0.5}, {0, 0.5, 0.25}}) {
        const PackedSheet sheet({SpritePlacement::fromTranslation(sprite(group, 0).get(), QPoint(100, 200), rotation)},
                                textures, QSize(1024, 1024));
        ASSERT_EQ(sheet.groups(), QList{group});
        const QList<ShapePlacement> placements = sheet.placementsOf(group);
        // The list has one entry per shape of the group, not per placement: only shape 0 was
        // placed.
        ASSERT_EQ(placements.size(), 2);
        EXPECT_DOUBLE_EQ(placements[0].offsetU(), 0.09765625);
        EXPECT_DOUBLE_EQ(placements[0].offsetV(), 0.1953125);
        EXPECT_DOUBLE_EQ(placements[0].scaleU(), scaleU);
        EXPECT_DOUBLE_EQ(placements[0].scaleV(), scaleV);
        EXPECT_EQ(placements[0].rotation(), rotation);
        EXPECT_EQ(placements[0].position(), QPoint(100, 200));
        // The shape without a placement keeps the identity.
        EXPECT_DOUBLE_EQ(placements[1].scaleU(), 1.0);
        EXPECT_DOUBLE_EQ(placements[1].offsetU(), 0.0);
        EXPECT_EQ(placements[1].rotation(), 0);
        EXPECT_EQ(sheet.textures(), textures);
        EXPECT_EQ(sheet.packingFrameOf(group), QSize(512, 256));
    }
}

TEST_F(PackedSheetTest, EmptyPlacementsKeepOnlyTheTextures)
{
    const QList<OutputTextureSlot> textures{OutputTextureSlot("diffuse", QSize(64, 64)),
                                            OutputTextureSlot("normal", QSize(32, 32))};
    const PackedSheet sheet({}, textures, QSize(64, 64));
    EXPECT_TRUE(sheet.groups().isEmpty());
    EXPECT_EQ(sheet.textures(), textures);
}

TEST_F(PackedSheetTest, GroupsInOrderOfFirstPlacementAndEntriesAtTheirShapeIndex)
{
    const auto a = twoShapeGroup("a");
    const auto b = twoShapeGroup("b");
    const auto absent = twoShapeGroup("c");
    // b's second shape comes first, a's shapes alternate with b's; b is packed at half size.
    const QList<SpritePlacement> placements{
        SpritePlacement::fromTranslation(sprite(b, 1, QSize(256, 128)).get(), QPoint(1, 0), 0),
        SpritePlacement::fromTranslation(sprite(a, 1).get(), QPoint(2, 0), 180),
        SpritePlacement::fromTranslation(sprite(b, 0, QSize(256, 128)).get(), QPoint(3, 0), 270),
        SpritePlacement::fromTranslation(sprite(a, 0).get(), QPoint(4, 0), 0),
    };
    const PackedSheet sheet(placements, {}, QSize(512, 512));
    // b leads because its sprite is placed first, although a was created first. Within a group the
    // shape index decides the slot, so entry 0 of b is the third placement.
    EXPECT_EQ(sheet.groups(), (QList{b, a}));
    const auto onB = sheet.placementsOf(b);
    const auto onA = sheet.placementsOf(a);
    ASSERT_EQ(onB.size(), 2);
    ASSERT_EQ(onA.size(), 2);
    EXPECT_EQ(onB[0].position(), QPoint(3, 0));
    EXPECT_EQ(onB[0].rotation(), 270);
    EXPECT_EQ(onB[1].position(), QPoint(1, 0));
    EXPECT_EQ(onA[0].position(), QPoint(4, 0));
    EXPECT_EQ(onA[1].position(), QPoint(2, 0));
    EXPECT_EQ(onA[1].rotation(), 180);
    // The frame of each group is the size its sprites were packed at.
    EXPECT_DOUBLE_EQ(onB[1].scaleU(), 0.5);
    EXPECT_DOUBLE_EQ(onA[0].scaleU(), 1.0);
    EXPECT_EQ(sheet.packingFrameOf(b), QSize(256, 128));
    EXPECT_EQ(sheet.packingFrameOf(a), QSize(512, 256));

    // A group with no sprite on the sheet is a valid question: it gives an empty list and an
    // invalid size, not an error.
    EXPECT_TRUE(sheet.placementsOf(absent).isEmpty());
    EXPECT_FALSE(sheet.packingFrameOf(absent).isValid());
    // Another shared pointer to the same group finds the same entry.
    EXPECT_EQ(sheet.placementsOf(QSharedPointer<TextureSetGroup>(a)).size(), 2);
}

TEST_F(PackedSheetTest, CheckSetsNotSplitReportsTheFirstSplitSetWithItsMeshes)
{
    const auto whole = QSharedPointer<MaterialTextureSet>::create(QList{twoShapeGroup("w")});
    // Two groups with one shape each form this set, so it is whole only with two placements. zeta
    // comes first in the set but second in the expected message, so the listing must not follow
    // group order.
    auto g1 = scene.group(textures({{"diffuse", "shared.png", 512, 256}}), {uvRect(0.0, 0.0, 0.2, 0.2)}, "zeta");
    auto g2 = scene.group(textures({{"diffuse", "shared.png", 512, 256}, {"normal", "n.png", 512, 256}}),
                          {uvRect(0.0, 0.0, 0.2, 0.2)}, "alpha");
    const auto split = QSharedPointer<MaterialTextureSet>::create(QList{g1, g2});
    const auto other = QSharedPointer<MaterialTextureSet>::create(QList{twoShapeGroup("other")});

    const auto place = [this](const QSharedPointer<TextureSetGroup>& group, int index) {
        return SpritePlacement::fromTranslation(sprite(group, index).get(), QPoint(0, 0), 0);
    };
    const QList<SpritePlacement> wholeOnly{place(whole->groups()[0], 0), place(whole->groups()[0], 1)};
    const QString splitMessage = "Internal error: these meshes were split across textures:\n  - alpha\n  - zeta";

    EXPECT_NO_THROW(checkSetsNotSplit({whole}, {split, other}, wholeOnly));
    EXPECT_EQ(countSetPlacements(whole, wholeOnly), 2);
    EXPECT_EQ(countSetPlacements(split, wholeOnly), 0);

    // Returns an empty string when nothing is thrown, so a missing error fails the comparison with
    // splitMessage.
    const auto messageOf = [](const auto& check) {
        try {
            check();
        } catch (const Error& error) {
            EXPECT_EQ(error.line(), -1);
            return error.message();
        }
        return QString();
    };
    // A placed set with a shape missing.
    EXPECT_EQ(messageOf([&] { checkSetsNotSplit({whole, split}, {}, wholeOnly + QList{place(g1, 0)}); }),
              splitMessage);
    // An unplaced set with a shape on the sheet, reported only once the placed sets pass.
    EXPECT_EQ(messageOf([&] { checkSetsNotSplit({whole}, {other, split}, wholeOnly + QList{place(g2, 0)}); }),
              splitMessage);
    // Both sets are wrong here: split counts as placed with one of its two shapes, whole as
    // unplaced with one shape on the sheet. The message names the meshes of split, so placed sets
    // must be examined first.
    EXPECT_EQ(messageOf([&] {
                  checkSetsNotSplit({split}, {whole}, QList{place(g2, 0), place(whole->groups()[0], 0)});
              }),
              splitMessage);
}

TEST(SheetTextureSlots, SheetSizeTimesEachSlotsScale)
{
    OutputTextureSlot diffuse("diffuse", QSize(512, 512));
    diffuse.setTargetSize(QSize(512, 512));
    OutputTextureSlot normal("normal", QSize(256, 256));
    normal.setTargetSize(QSize(512, 512));
    const OutputTextureSlot unsized("mask", QSize(64, 64));
    // A slot's scale is its original size over its target size. For normal that is 256 / 512 =
    // 0.5, so 101 x 40 gives 50.5 x 20, rounded to 51 x 20. The mask slot was given no target size
    // and comes out as 0 x 0.
    const QList<OutputTextureSlot> textures = sheetTextureSlots({diffuse, normal, unsized}, QSize(101, 40));
    ASSERT_EQ(textures.size(), 3);
    EXPECT_EQ(textures[0].textureType(), "diffuse");
    EXPECT_EQ(textures[0].originalSize(), QSize(101, 40));
    EXPECT_EQ(textures[1].textureType(), "normal");
    EXPECT_EQ(textures[1].originalSize(), QSize(51, 20));
    EXPECT_EQ(textures[2].originalSize(), QSize(0, 0));
    for (const OutputTextureSlot& texture : textures)
        EXPECT_EQ(texture.targetSize(), QSize(101, 40));
}

} // namespace

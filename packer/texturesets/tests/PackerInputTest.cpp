/*
 * Checks how material texture sets are arranged into lists for the packer, and the filters that
 * choose sets by placement and packability. Sets are grouped by their slots, groups with more
 * slots come first, and inside a group the larger product of first slot width and area leads. Each
 * test builds its sets through the helpers and compares the result with the expected order of the
 * same shared pointers. The sets refer to nodes made by a TestScene, which is therefore declared
 * before them.
 */
#include "MaterialTextureSetFilters.h"
#include "PackerInput.h"
#include "TestScene.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

using SetPtr = QSharedPointer<MaterialTextureSet>;

// A set of one group over the entries, covering the given UV rectangles.
SetPtr materialSet(TestScene& scene, const TextureSet& entries, const QList<QPolygonF>& uvPolygons = {})
{
    const auto group = QSharedPointer<TextureSetGroup>::create(entries);
    // The shapes come from the added polygon lists, so computeShapes has to follow.
    group->addPolygonList(scene.polygonList(entries, uvPolygons));
    group->computeShapes();
    return SetPtr::create(QList<QSharedPointer<TextureSetGroup>>{group});
}

TextureSet albedoNormal(const QString& name, int albedoWidth, int normalWidth)
{
    return textureSet({{"Albedo", "/t/" + name + "-a.png", albedoWidth, albedoWidth},
                       {"NormalMap", "/t/" + name + "-n.png", normalWidth, normalWidth}});
}

TextureSet albedoOnly(const QString& name, int width = 64)
{
    return textureSet({{"Albedo", "/t/" + name + ".png", width, width}});
}

TEST(PackerInput, MostSlotsFirstThenByWidthTimesArea)
{
    TestScene scene;
    const SetPtr c = materialSet(scene, albedoOnly("c"));
    const SetPtr a = materialSet(scene, albedoNormal("a", 64, 64), {uvRect(0, 0, 0.25, 0.25)});
    const SetPtr b = materialSet(scene, albedoNormal("b", 64, 64), {uvRect(0, 0, 0.5, 0.5)});
    // Set c comes first in the input but has one slot, so it goes last. Sets a and b are equally
    // wide, and b covers 1/4 of the texture against 1/16.
    EXPECT_EQ(buildPackerInput({c, a, b}), PackerInput({{b, a}, {c}}));
}

TEST(PackerInput, EqualSlotCountsKeepOrderOfFirstOccurrence)
{
    TestScene scene;
    const SetPtr albedo1 = materialSet(scene, albedoOnly("1"));
    const SetPtr mask = materialSet(scene, textureSet({{"Mask", "/t/m.png", 64, 64}}));
    const SetPtr albedo2 = materialSet(scene, albedoOnly("2"));
    // Both keys have one slot, so the key seen first leads. albedo2 joins the list of albedo1
    // although mask stands between them.
    EXPECT_EQ(buildPackerInput({albedo1, mask, albedo2}), PackerInput({{albedo1, albedo2}, {mask}}));
    EXPECT_EQ(buildPackerInput({mask, albedo1, albedo2}), PackerInput({{mask}, {albedo1, albedo2}}));
}

TEST(PackerInput, SlotKeysCompareByTypeOrderAndScale)
{
    TestScene scene;
    // In big and small the normal map is half as wide as the albedo, so they share a key despite
    // their different sizes. swapped has the same proportions in another slot order, and
    // otherScale has both maps equally wide.
    const SetPtr big = materialSet(scene, albedoNormal("big", 2048, 1024));
    const SetPtr small = materialSet(scene, albedoNormal("small", 1024, 512));
    const SetPtr swapped = materialSet(
        scene, textureSet({{"NormalMap", "/t/s-n.png", 1024, 1024}, {"Albedo", "/t/s-a.png", 2048, 2048}}));
    const SetPtr otherScale = materialSet(scene, albedoNormal("other", 1024, 1024));
    EXPECT_EQ(buildPackerInput({big, swapped, small, otherScale}),
              PackerInput({{big, small}, {swapped}, {otherScale}}));
}

TEST(PackerInput, ProductOfFirstSlotWidthAndArea)
{
    TestScene scene;
    // 1024 x 3 * 2^38 against 2048 x 2^38.
    const SetPtr narrowLarge = materialSet(scene, albedoOnly("narrow", 1024), {uvRect(0, 0, 1, 0.75)});
    const SetPtr wideSmall = materialSet(scene, albedoOnly("wide", 2048), {uvRect(0, 0, 0.5, 0.5)});
    // One UV unit spans 2^20 grid steps, so a 0.5 x 0.5 rectangle has the area 2^19 * 2^19 = 2^38.
    // The products are then 3 * 2^48 against 2 * 2^48, and the narrower texture wins. The shift
    // needs a 64-bit operand, as 38 exceeds the width of an int.
    ASSERT_EQ(narrowLarge->area(), 3 * (quint64(1) << 38));
    ASSERT_EQ(wideSmall->area(), quint64(1) << 38);
    EXPECT_EQ(buildPackerInput({wideSmall, narrowLarge}), PackerInput({{narrowLarge, wideSmall}}));

    // Equal products keep the input order.
    const SetPtr twin1 = materialSet(scene, albedoOnly("twin1", 1024), {uvRect(0, 0, 0.5, 0.5)});
    // Twice the width and half the area: both products are 2^48.
    const SetPtr twin2 = materialSet(scene, albedoOnly("twin2", 2048), {uvRect(0, 0, 0.25, 0.5)});
    EXPECT_EQ(buildPackerInput({twin1, twin2}), PackerInput({{twin1, twin2}}));
    EXPECT_EQ(buildPackerInput({twin2, twin1}), PackerInput({{twin2, twin1}}));
}

TEST(PackerInput, UnpackableSetsAreArrangedToo)
{
    TestScene scene;
    // The rectangle spans 1.5 to 2.5 in x. Its area of a full UV square still puts it ahead of the
    // 1/16 of inside.
    const SetPtr outside = materialSet(scene, albedoOnly("o"), {uvRect(1.5, 0, 1, 1)});
    const SetPtr inside = materialSet(scene, albedoOnly("i"), {uvRect(0, 0, 0.25, 0.25)});
    ASSERT_FALSE(outside->isPackable());
    EXPECT_EQ(buildPackerInput({inside, outside}), PackerInput({{outside, inside}}));
}

TEST(PackerInput, EmptyInput)
{
    EXPECT_TRUE(buildPackerInput({}).isEmpty());
    // Qt treats null and empty strings as equal, so either would pass.
    EXPECT_EQ(packerInputDebugText({}), QString());
}

TEST(PackerInput, DebugTextHasOneOutlinePerShape)
{
    TestScene scene;
    // The two small squares cover 1/8 together, less than the 1/4 of the other set, so this set is
    // written second although it is passed first.
    const SetPtr two = materialSet(scene, albedoOnly("two"), {uvRect(0, 0, 0.25, 0.25), uvRect(0.5, 0.5, 0.25, 0.25)});
    const SetPtr one = materialSet(scene, albedoOnly("one"), {uvRect(0, 0, 0.5, 0.5)});
    const QString text = packerInputDebugText(buildPackerInput({two, one}));
    const QStringList lines = text.split('\n');
    ASSERT_EQ(lines.size(), 3);
    // An outline needs at least two points to match, and negative coordinates are allowed.
    const QRegularExpression outline(R"(^\{ \{-?\d+,-?\d+\}(, \{-?\d+,-?\d+\})+ \}$)");
    for (const QString& line : lines)
        EXPECT_TRUE(outline.match(line).hasMatch()) << line.toStdString();
    // The larger set comes first; its square spans half the grid.
    EXPECT_TRUE(lines[0].contains("{524288,524288}")) << lines[0].toStdString();
    EXPECT_FALSE(text.endsWith('\n'));
}

TEST(MaterialTextureSetFilters, Modes)
{
    TestScene scene;
    const SetPtr placed = materialSet(scene, albedoOnly("p"));
    const SetPtr open = materialSet(scene, albedoOnly("o"));
    // Two UV units wide, so it does not fit the texture. The sets without polygons count as
    // packable.
    const SetPtr unpackable = materialSet(scene, albedoOnly("u"), {uvRect(0, 0, 2, 1)});
    placed->setPlaced(true);
    const QList<SetPtr> sets = {unpackable, placed, open};
    struct Case
    {
        int mode;
        QList<SetPtr> kept;
    };
    // The mode is a plain int; 4 and -1 select nothing instead of falling back to all sets.
    const QList<Case> cases = {
        {AllSets, sets}, {PlacedPackableSets, {placed}}, {UnplacedPackableSets, {open}},
        {UnpackableSets, {unpackable}}, {4, {}}, {-1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(filterMaterialTextureSets(sets, c.mode), c.kept);
    }
    EXPECT_TRUE(hasUnplacedPackableSets(sets));
    // The list shares its sets with these pointers, so it sees the change. The unpackable set is
    // still unplaced but does not count.
    open->setPlaced(true);
    EXPECT_FALSE(hasUnplacedPackableSets(sets));
    EXPECT_FALSE(hasUnplacedPackableSets({}));
}

TEST(MaterialTextureSetFilters, FirstTextureSlots)
{
    TestScene scene;
    const SetPtr albedo = materialSet(scene, albedoOnly("a", 1024));
    const SetPtr both = materialSet(scene, albedoNormal("b", 512, 1024));
    EXPECT_TRUE(firstTextureSlots({}).isEmpty());
    // The first set decides, although albedo follows with another slot list.
    EXPECT_EQ(firstTextureSlots({both, albedo}), both->textureSlots());
    // The comparison holds in one direction only, and an empty list on either side gives false.
    EXPECT_TRUE(compareFirstTextureSlots({albedo}, {both}));
    EXPECT_FALSE(compareFirstTextureSlots({both}, {albedo}));
    EXPECT_FALSE(compareFirstTextureSlots({}, {both}));
    EXPECT_FALSE(compareFirstTextureSlots({albedo}, {}));
}

} // namespace

/*
 * Tests how groups of polygon lists become material texture sets: which groups are merged, which
 * slots and files result, which textures are refused, and how groups and mesh names are ordered.
 * Tests of the merging go through a table and buildMaterialTextureSets; the others mostly
 * construct a set directly from a list of groups. Where many inputs follow one rule, they stand in
 * a table of cases, and SCOPED_TRACE puts the name of the case into a failure.
 */
#include "MaterialTextureSet.h"
#include "TestScene.h"
#include "TextureSetGroupTable.h"
#include "ThrownMessage.h"

#include <Error.h>

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QSet>

#include <numeric>

namespace {

using GroupPtr = QSharedPointer<TextureSetGroup>;

// The group has no polygon lists and no shapes, so its area is 0; that is enough where textures
// alone matter.
GroupPtr bareGroup(const TextureSet& set)
{
    return GroupPtr::create(set);
}

// Returns the message of the Error the constructor throws, or a null string when it throws none.
// It also checks that the error carries no source file and no line; exceptions of other types pass
// through to the test.
QString errorOf(const QList<GroupPtr>& groups)
{
    try {
        MaterialTextureSet set(groups);
    } catch (const Error& error) {
        EXPECT_TRUE(error.file().isNull());
        EXPECT_EQ(error.line(), -1);
        return error.message();
    }
    return QString();
}

TEST(MaterialTextureSet, MergesGroupsThroughChainsOfSharedFiles)
{
    TestScene scene;
    TextureSetGroupTable table;
    const TextureSet a = textureSet({{"Albedo", "/t/a.png", 64, 64}});
    const TextureSet ab = textureSet({{"Albedo", "/t/a.png", 64, 64}, {"Mask", "/t/b.png", 64, 64}});
    const TextureSet lonely = textureSet({{"Albedo", "/t/x.png", 64, 64}});
    const TextureSet b = textureSet({{"Albedo", "/t/b.png", 64, 64}});
    // C comes before B: it joins A only once B has been taken in.
    for (const TextureSet& set : {a, b, lonely, ab})
        table.addPolygonList(scene.polygonList(set, {uvRect(0, 0, 0.5, 0.5)}));
    const QList<QSharedPointer<MaterialTextureSet>> sets = buildMaterialTextureSets(table);
    ASSERT_EQ(sets.size(), 2);
    // This is the order of joining, not the table's order a, b, lonely, ab: b shares nothing with
    // a and can enter only after ab. All groups have equal areas, so the ordering by area leaves
    // this sequence as it is.
    EXPECT_EQ(sets[0]->textureSets(), QList<TextureSet>({a, ab, b}));
    EXPECT_EQ(sets[1]->textureSets(), QList<TextureSet>({lonely}));
    EXPECT_EQ(sets[0]->groups(), QList<GroupPtr>({table.group(a), table.group(ab), table.group(b)}));
    for (const auto& set : sets) {
        EXPECT_TRUE(set->isPackable());
        EXPECT_FALSE(set->isPlaced());
    }
}

TEST(MaterialTextureSet, EmptyTableGivesNoSets)
{
    TextureSetGroupTable table;
    EXPECT_TRUE(buildMaterialTextureSets(table).isEmpty());
}

// Brute-force reference: groups are linked when they share a file; the sets must be exactly
// the connected components, and every group must land in one set.
TEST(MaterialTextureSet, PartitionsRandomTablesIntoConnectedComponents)
{
    // The fixed seed gives the same tables on every run, so a failing round can be repeated.
    QRandomGenerator random(7);
    for (int round = 0; round < 30; ++round) {
        TestScene scene;
        TextureSetGroupTable table;
        // Between 2 and 13 files: few files tend to link all groups into one component, many leave
        // several apart.
        const int files = 2 + int(random.bounded(12));
        for (int g = 0; g < 12; ++g) {
            TextureSet set;
            const int entries = 1 + int(random.bounded(3));
            // All images are 8 x 8, so no mix of files can raise a size or aspect error, and the
            // test sees the linking alone.
            for (int e = 0; e < entries; ++e)
                set.append(TextureSetEntry(QStringLiteral("T%1").arg(e),
                                           QStringLiteral("/f/%1").arg(random.bounded(files)), QSize(8, 8)));
            table.addPolygonList(scene.polygonList(set, {uvRect(0, 0, 0.5, 0.5)}));
        }
        const QList<TextureSet> keys = table.textureSets();
        // May be below 12, because equal random sets share one key.
        const int n = int(keys.size());
        QList<int> component(n);
        std::iota(component.begin(), component.end(), 0);
        // Each group starts with its own index as label and takes over the smaller label of any
        // group it shares a file with, until a pass changes nothing. With links 0-2 and 1-2, group
        // 2 first gets label 0 and then passes it on to group 1. Labels only ever sink, so the
        // loop ends, with the lowest index of a component as the label of all its members.
        for (bool changed = true; changed;) {
            changed = false;
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j)
                    if (sharesTextureFile(keys[i], keys[j]) && component[j] > component[i]) {
                        component[j] = component[i];
                        changed = true;
                    }
        }
        QList<int> componentOfSet(n, -1);
        const auto sets = buildMaterialTextureSets(table);
        // Each component keeps exactly one distinct label, so the number of labels is the number
        // of sets to expect.
        EXPECT_EQ(sets.size(), QSet<int>(component.begin(), component.end()).size());
        for (int s = 0; s < sets.size(); ++s) {
            for (const TextureSet& key : sets[s]->textureSets()) {
                const int index = int(keys.indexOf(key));
                // -1 marks a group that no set has claimed yet; any other value here means a
                // second claim.
                EXPECT_EQ(componentOfSet[index], -1) << "group in two sets";
                componentOfSet[index] = s;
            }
        }
        // Set numbers and component labels count differently, for example 0 and 1 against 0 and 3,
        // so they cannot be compared directly. What must agree for every pair is whether its two
        // groups belong together.
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                EXPECT_EQ(componentOfSet[i] == componentOfSet[j], component[i] == component[j]);
    }
}

// Checks that types become slots in the order they are first met, that a slot lists each of its
// files once, and that one file used under two types fills two slots.
TEST(MaterialTextureSet, SlotsAndFiles)
{
    struct Case
    {
        const char* name;
        QList<TextureSet> groups;
        QStringList types;
        QList<QStringList> files;
        QSize maxSize;
        // Own width over the width of the largest texture, one value per slot.
        QList<double> scales;
    };
    // In the third case a 512 x 256 normal map stands beside a 1024 x 512 albedo. Both have the
    // aspect ratio 2, so they fit together; the target is 1024 x 512 for both slots, and the
    // normal map's scale is 512 / 1024 = 0.5. It comes first in the list, which shows that the
    // largest size is searched for and not taken from the first slot.
    const QList<Case> cases = {
        {"one file under two types",
         {textureSet({{"Albedo", "/t/a.png", 64, 64}}), textureSet({{"Mask", "/t/a.png", 64, 64}})},
         {"Albedo", "Mask"},
         {{"/t/a.png"}, {"/t/a.png"}},
         QSize(64, 64),
         {1.0, 1.0}},
        {"two files of equal size under one type",
         {textureSet({{"Albedo", "/t/a.png", 64, 64}, {"NormalMap", "/t/n.png", 64, 64}}),
          textureSet({{"Albedo", "/t/b.png", 64, 64}, {"NormalMap", "/t/n.png", 64, 64}})},
         {"Albedo", "NormalMap"},
         {{"/t/a.png", "/t/b.png"}, {"/t/n.png"}},
         QSize(64, 64),
         {1.0, 1.0}},
        {"smaller normal map of the same aspect",
         {textureSet({{"NormalMap", "/t/n.png", 512, 256}, {"Albedo", "/t/a.png", 1024, 512}})},
         {"NormalMap", "Albedo"},
         {{"/t/n.png"}, {"/t/a.png"}},
         QSize(1024, 512),
         {0.5, 1.0}},
        {"of equal widths the first stays widest",
         {textureSet({{"Albedo", "/t/a.png", 256, 128}, {"Mask", "/t/m.png", 256, 128}})},
         {"Albedo", "Mask"},
         {{"/t/a.png"}, {"/t/m.png"}},
         QSize(256, 128),
         {1.0, 1.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<GroupPtr> groups;
        for (const TextureSet& set : c.groups)
            groups.append(bareGroup(set));
        const MaterialTextureSet set(groups);
        const QList<OutputTextureSlot> slotList = set.textureSlots();
        // A wrong count has to stop the test, because the loop below uses the same index for the
        // slots and the expected lists.
        ASSERT_EQ(slotList.size(), c.types.size());
        EXPECT_EQ(set.slotFiles(), c.files);
        EXPECT_EQ(set.maxTextureSize(), c.maxSize);
        for (int i = 0; i < slotList.size(); ++i) {
            EXPECT_EQ(slotList[i].textureType(), c.types[i]);
            // All slots get the one common target size, whatever the size of their own images.
            EXPECT_EQ(slotList[i].targetSize(), c.maxSize);
            EXPECT_DOUBLE_EQ(slotList[i].scale(), c.scales[i]);
            EXPECT_EQ(set.slotIndex(c.types[i]), i);
        }
        // The lookup is case-sensitive: the type is spelt Albedo in the cases.
        EXPECT_EQ(set.slotIndex("albedo"), -1);
    }
}

// Two rules are tested: different files under one type must have the same size, and textures under
// different types must have the same aspect ratio. Both hold within one group as well as across
// the groups of a set.
TEST(MaterialTextureSet, TexturesThatDoNotFitTogether)
{
    struct Case
    {
        const char* name;
        QList<TextureSet> groups;
        // Null where no error is expected, matching what errorOf returns then.
        QString message;
    };
    const QString aspect = "All textures of a material must have the same aspect ratio!";
    // A size conflict names the first file of the slot and the one that does not fit: with a.png
    // and b.png at 64 and c.png at 32, the message names a.png and c.png. In the aspect cases 1024
    // x 512 gives 2 against 1 for 512 x 512, and 64 x 64 gives 1 against 2 for 64 x 32.
    const QList<Case> cases = {
        {"one type, two sizes",
         {textureSet({{"Albedo", "/t/a.png", 64, 64}}), textureSet({{"Albedo", "/t/b.png", 32, 32}})},
         "Conflicting texture sizes (/t/a.png, /t/b.png)!"},
        {"same aspect does not excuse another size",
         {textureSet({{"Albedo", "/t/a.png", 64, 64}, {"Albedo", "/t/b.png", 64, 64}, {"Albedo", "/t/c.png", 32, 32}})},
         "Conflicting texture sizes (/t/a.png, /t/c.png)!"},
        {"albedo 1024 x 512, normal map 512 x 512",
         {textureSet({{"Albedo", "/t/a.png", 1024, 512}, {"NormalMap", "/t/n.png", 512, 512}})}, aspect},
        {"aspect across groups", {textureSet({{"Albedo", "/t/a.png", 64, 64}}),
                                  textureSet({{"Albedo", "/t/a.png", 64, 64}, {"Mask", "/t/m.png", 64, 32}})},
         aspect},
        {"no error", {textureSet({{"Albedo", "/t/a.png", 64, 64}, {"Albedo", "/t/a.png", 64, 64}})}, QString()},
        // A file already in the slot is not checked again, whatever size it is recorded with.
        {"same file, other size", {textureSet({{"Albedo", "/t/a.png", 64, 64}}), textureSet({{"Albedo", "/t/a.png", 32, 32}})},
         QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<GroupPtr> groups;
        for (const TextureSet& set : c.groups)
            groups.append(bareGroup(set));
        EXPECT_EQ(errorOf(groups), c.message);
    }
}

// The second and third groups are sound by themselves and are joined through b.png. Only then do
// a.png at 64 and b.png at 32 meet under Albedo. The first group shares no file with them and
// would form a valid set, but the exception leaves the caller without any sets.
TEST(MaterialTextureSet, ErrorEndsTheWholeBuild)
{
    TestScene scene;
    TextureSetGroupTable table;
    table.addPolygonList(scene.polygonList(textureSet({{"Albedo", "/t/ok.png", 64, 64}}), {uvRect(0, 0, 1, 1)}));
    table.addPolygonList(scene.polygonList(textureSet({{"Albedo", "/t/a.png", 64, 64}, {"Mask", "/t/b.png", 32, 32}}),
                                           {uvRect(0, 0, 1, 1)}));
    table.addPolygonList(scene.polygonList(textureSet({{"Albedo", "/t/b.png", 32, 32}}), {uvRect(0, 0, 1, 1)}));
    EXPECT_EQ(thrownMessage([&] { buildMaterialTextureSets(table); }).toStdString(), "Conflicting texture sizes (/t/a.png, /t/b.png)!");
}

// The rectangles of g2 and g3 have different forms but each cover 0.125 of the UV square, while g1
// covers 0.0625. Given as g1, g2, g3, the groups must come out as g2, g3, g1: the largest first,
// and equal areas in the order given.
TEST(MaterialTextureSet, GroupsByAreaLargestFirst)
{
    TestScene scene;
    const GroupPtr g1 = scene.group(textureSet({{"Albedo", "/t/1.png", 64, 64}}), {uvRect(0, 0, 0.25, 0.25)});
    const GroupPtr g2 = scene.group(textureSet({{"Albedo", "/t/2.png", 64, 64}}), {uvRect(0, 0, 0.5, 0.25)});
    const GroupPtr g3 = scene.group(textureSet({{"Albedo", "/t/3.png", 64, 64}}), {uvRect(0.5, 0, 0.25, 0.5)});
    // The expected order rests on this tie and on g1 being smaller, so both are asserted before
    // the set is built.
    ASSERT_EQ(g2->area(), g3->area());
    ASSERT_LT(g1->area(), g2->area());
    const MaterialTextureSet set({g1, g2, g3});
    EXPECT_EQ(set.groups(), QList<GroupPtr>({g2, g3, g1}));
    // The texture sets must follow the sorted groups, not the order in which the groups were
    // passed.
    EXPECT_EQ(set.textureSets(), QList<TextureSet>({g2->textureSet(), g3->textureSet(), g1->textureSet()}));
    EXPECT_EQ(set.area(), g1->area() + g2->area() + g3->area());
}

// The limit itself is already too much: an overflow of 0.0099 is accepted, one of exactly 0.01 is
// not.
TEST(MaterialTextureSet, PackableUnlessUvsReachOnePercentOutside)
{
    struct Case
    {
        const char* name;
        QList<QPolygonF> polygons;
        bool packable;
    };
    const QList<Case> cases = {
        {"inside", {uvRect(0, 0, 1, 1)}, true},
        {"overflow 0.0099", {uvRect(-0.0099, 0, 0.5, 0.5)}, true},
        {"overflow exactly 0.01", {uvRect(-0.01, 0, 0.5, 0.5)}, false},
        {"far outside", {uvRect(2, 2, 0.5, 0.5)}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestScene scene;
        const TextureSet textures = textureSet({{"Albedo", "/t/a.png", 64, 64}});
        const GroupPtr inside = bareGroup(textures);
        inside->addPolygonList(scene.polygonList(textures, {uvRect(0, 0, 1, 1)}));
        const GroupPtr tested = bareGroup(textures);
        tested->addPolygonList(scene.polygonList(textures, c.polygons));
        // One group that reaches too far makes the whole set unpackable. Trying both orders shows
        // that the answer does not hang on the first or the last group alone.
        EXPECT_EQ(MaterialTextureSet({inside, tested}).isPackable(), c.packable);
        EXPECT_EQ(MaterialTextureSet({tested, inside}).isPackable(), c.packable);
    }
}

// A new set starts as unplaced, and the flag changes through setPlaced.
TEST(MaterialTextureSet, PlacedFlag)
{
    MaterialTextureSet set({bareGroup(textureSet({{"Albedo", "/t/a.png", 64, 64}}))});
    EXPECT_FALSE(set.isPlaced());
    set.setPlaced(true);
    EXPECT_TRUE(set.isPlaced());
}

// Names are gathered over all groups of the set and counted by mesh, not by polygon list and not
// by name.
TEST(MaterialTextureSet, MeshNamesSortedOncePerMesh)
{
    TestScene scene;
    const TextureSet textures = textureSet({{"Albedo", "/t/a.png", 64, 64}});
    TestMaterial* material = scene.material(textures);
    const GroupPtr first = bareGroup(textures);
    const GroupPtr second = bareGroup(textures);
    // One mesh with three polygon lists spread over both groups; its name is expected once.
    TestMesh* b = scene.mesh("b");
    first->addPolygonList(scene.polygonList(b, material, {}));
    first->addPolygonList(scene.polygonList(b, material, {}));
    first->addPolygonList(scene.polygonList(scene.mesh("A"), material, {}));
    // Two separate meshes carry the name a, so it is expected twice.
    second->addPolygonList(scene.polygonList(scene.mesh("a"), material, {}));
    second->addPolygonList(scene.polygonList(scene.mesh("a"), material, {}));
    second->addPolygonList(scene.polygonList(b, material, {}));
    EXPECT_EQ(MaterialTextureSet({first, second}).meshNames(), QStringList({"A", "a", "a", "b"}));
}

} // namespace

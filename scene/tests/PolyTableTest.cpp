/*
 * Checks how PolyTable joins a project's model files, meshes, polygon lists and texture types into
 * rows. Fixture builds two small scenes from the fakes, and tests make a table from its project
 * and compare the rows with the objects they put in. A row needs a material, a texture for the
 * type and a UV set of the mesh that the texture resolves to; some of the data fails one of these
 * and must give no row. Further tests cover filters, groups, the text dump and its failure, and
 * rebuilding after the project changed.
 */
#include "Error.h"
#include "FakeMaterial.h"
#include "FakeMesh.h"
#include "FakePolygonList.h"
#include "FakeTexture.h"
#include "IModelFileEntry.h"
#include "PolyTable.h"
#include "TestProject.h"
#include "TestScene.h"
#include "ThrownMessage.h"

#include <QFile>
#include <QTemporaryDir>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

// A model file with a fixed path and scene. The scene is not owned and may be null, which stands
// for a model that is not loaded.
class FakeModelFile : public IModelFileEntry
{
public:
    FakeModelFile(const QString& path, Scene* scene) : m_path(path), m_scene(scene) {}
    // The short name is the part after the last slash: "/models/a.fbx" gives "a.fbx", and a path
    // without a slash gives itself.
    QString fileName(bool nameOnly) const override { return nameOnly ? m_path.section(QLatin1Char('/'), -1) : m_path; }
    Scene* scene() const override { return m_scene; }

private:
    QString m_path;
    Scene* m_scene;
};

QPolygonF triangle()
{
    return QPolygonF{QPointF(0, 0), QPointF(1, 0), QPointF(0, 1)};
}

// Two models: the first with mesh "body" (lists of materials skin and cloth), the second with
// mesh "head" (a list of skin2 on UV set "uv" and a list of eyes on "UV").
struct Fixture
{
    TestProject project;
    // Members initialise in the order declared, so each raw pointer must come before the owner and
    // the model file that take it. The owners delete the scenes; the raw pointers stay for the
    // tests to use.
    TestScene* scene1 = new TestScene;
    TestScene* scene2 = new TestScene;
    std::unique_ptr<TestScene> scene1Owner{scene1};
    std::unique_ptr<TestScene> scene2Owner{scene2};
    FakeModelFile model1{QStringLiteral("/models/a.fbx"), scene1};
    // Sits between the two loaded models in the project and must add no rows.
    FakeModelFile unloaded{QStringLiteral("/models/none.fbx"), nullptr};
    FakeModelFile model2{QStringLiteral("/models/b.fbx"), scene2};
    FakeMesh* body = nullptr;
    FakeMesh* head = nullptr;
    FakeMaterial* skin = nullptr;
    FakeMaterial* cloth = nullptr;
    FakeMaterial* eyes = nullptr;
    FakeMaterial* unused = nullptr;
    FakeTexture* skinAlbedo = nullptr;
    FakeTexture* skinNormal = nullptr;
    FakeTexture* clothAlbedo = nullptr;
    FakeTexture* eyesAlbedo = nullptr;
    PolygonList* skinList = nullptr;
    PolygonList* clothList = nullptr;
    PolygonList* headList = nullptr;
    PolygonList* eyesList = nullptr;

    Fixture()
    {
        project.addModelFile(&model1);
        project.addModelFile(&unloaded);
        project.addModelFile(&model2);
        body = new FakeMesh(scene1, QStringLiteral("body"), {QStringLiteral("map1")});
        scene1->appendNode(body);
        skin = new FakeMaterial(scene1, QStringLiteral("skin"));
        // The semicolon in the name is also the dump's separator.
        cloth = new FakeMaterial(scene1, QStringLiteral("cloth;v2"));
        // In the scene but used by no list, so filtering by it finds no row.
        unused = new FakeMaterial(scene1, QStringLiteral("unused"));
        for (FakeMaterial* m : {skin, cloth, unused})
            scene1->appendMaterial(m);
        skinAlbedo = new FakeTexture(scene1, QStringLiteral("default"), QStringLiteral("/tex/skin.png"));
        skinNormal = new FakeTexture(scene1, QStringLiteral("map1"), QStringLiteral("/tex/skin_n.png"));
        clothAlbedo = new FakeTexture(scene1, QStringLiteral("other"), QStringLiteral("/tex/cloth.png"));
        for (FakeTexture* t : {skinAlbedo, skinNormal, clothAlbedo})
            scene1->addTexture(t);
        skin->addTexture(skinAlbedo, QStringLiteral("albedo"));
        skin->addTexture(skinNormal, QStringLiteral("normal"));
        cloth->addTexture(clothAlbedo, QStringLiteral("albedo"));
        skinList = new FakePolygonList(body, skin, QStringLiteral("map1"), {triangle(), triangle()});
        clothList = new FakePolygonList(body, cloth, QStringLiteral("map1"), {triangle()});
        body->addList(skinList);
        body->addList(clothList);

        // The two set names differ only in case, and "uv" comes first, which makes it the target
        // of "default".
        head = new FakeMesh(scene2, QStringLiteral("head"), {QStringLiteral("uv"), QStringLiteral("UV")});
        scene2->appendNode(head);
        eyes = new FakeMaterial(scene2, QStringLiteral("eyes"));
        scene2->appendMaterial(eyes);
        eyesAlbedo = new FakeTexture(scene2, QStringLiteral("UV"), QStringLiteral("/tex/eyes.png"));
        scene2->addTexture(eyesAlbedo);
        eyes->addTexture(eyesAlbedo, QStringLiteral("albedo"));
        // Uses a material of the other scene, so skin has rows in both models.
        headList = new FakePolygonList(head, skin, QStringLiteral("uv"), {triangle(), triangle(), triangle()});
        eyesList = new FakePolygonList(head, eyes, QStringLiteral("UV"), {triangle()});
        head->addList(headList);
        head->addList(eyesList);
    }
};

} // namespace

TEST(PolyTableTest, RowsComeByModelMeshListAndType)
{
    Fixture f;
    const PolyTable table(&f.project);
    // cloth's texture reads UV set "other", which body does not have: no row. The skin list of
    // head reads "uv": skin's "default" texture resolves to head's first set "uv", its "map1" to none.
    const QList<PolyItem>& rows = table.items();
    // Skin on body gives two rows, cloth none, skin on head one and eyes one.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].polygonList(), f.skinList);
    EXPECT_EQ(rows[0].texture(), f.skinAlbedo);
    EXPECT_EQ(rows[0].textureType(), QStringLiteral("albedo"));
    EXPECT_EQ(rows[0].modelFile(), &f.model1);
    EXPECT_EQ(rows[0].scene(), f.scene1);
    EXPECT_EQ(rows[0].mesh(), f.body);
    EXPECT_EQ(rows[1].polygonList(), f.skinList);
    EXPECT_EQ(rows[1].textureType(), QStringLiteral("normal"));
    EXPECT_EQ(rows[2].polygonList(), f.headList);
    EXPECT_EQ(rows[2].texture(), f.skinAlbedo);
    EXPECT_EQ(rows[3].polygonList(), f.eyesList);
    EXPECT_EQ(rows[3].uvSet(), QStringLiteral("UV"));
    EXPECT_EQ(rows[3].textureFile(), QStringLiteral("/tex/eyes.png"));

    // Each list appears once although skinList has two rows, and clothList is missing because it
    // has none.
    EXPECT_EQ(table.polygons(), (QList<PolygonList*>{f.skinList, f.headList, f.eyesList}));
    // The skin list's two polygons count once per row.
    EXPECT_EQ(table.polygonCount(), 2 + 2 + 3 + 1);
    EXPECT_EQ(table.meshes(), (QList<Mesh*>{f.body, f.head}));
    EXPECT_EQ(table.textureTypes(), (QList<QString>{QStringLiteral("albedo"), QStringLiteral("normal")}));
    // Names differing only in case are different sets.
    EXPECT_EQ(table.uvSets(), (QList<QString>{QStringLiteral("map1"), QStringLiteral("uv"), QStringLiteral("UV")}));
}

TEST(PolyTableTest, FiltersAndGroupsKeepRowOrderAndProject)
{
    Fixture f;
    const PolyTable table(&f.project);
    const PolyTable skinRows = table.filterByMaterial(f.skin);
    // Two rows from body and one from head.
    EXPECT_EQ(skinRows.items().size(), 3);
    EXPECT_EQ(skinRows.project(), &f.project);
    // A filter without a match still keeps the project.
    const PolyTable none = table.filterByMaterial(f.unused);
    EXPECT_TRUE(none.items().isEmpty());
    EXPECT_EQ(none.project(), &f.project);
    EXPECT_EQ(table.filterByMesh(f.head).polygons(), (QList<PolygonList*>{f.headList, f.eyesList}));

    const QList<PolyTable> byMaterial = table.groupByMaterial();
    // Groups come only from rows, in order of first appearance: skin, then eyes. Cloth and the
    // unused material have no rows and so no group.
    ASSERT_EQ(byMaterial.size(), 2);
    EXPECT_EQ(byMaterial[0].items().size(), 3);
    EXPECT_EQ(byMaterial[1].items().first().material(), f.eyes);
    // Groups follow row order: "UV" comes last, although a plain sort would put it first.
    const QList<PolyTable> byUvSet = table.groupByUVSet();
    ASSERT_EQ(byUvSet.size(), 3);
    EXPECT_EQ(byUvSet[0].uvSets(), QList<QString>{QStringLiteral("map1")});
    EXPECT_EQ(byUvSet[1].uvSets(), QList<QString>{QStringLiteral("uv")});
    EXPECT_EQ(byUvSet[2].uvSets(), QList<QString>{QStringLiteral("UV")});
}

TEST(PolyTableTest, OneTextureUnderTwoTypesGivesTwoRowsOfTheFirstType)
{
    Fixture f;
    // Cloth is left with the type "zzz" alone, but its texture still reads "other", so that type
    // must not turn up in the rows.
    f.cloth->addTexture(f.clothAlbedo, QStringLiteral("zzz"));
    f.cloth->removeTexture(QStringLiteral("albedo"));
    // Gives skin the types albedo, bump and normal, in that key order, with one texture behind the
    // last two. The table is built after these changes so that it sees them.
    f.skin->addTexture(f.skinNormal, QStringLiteral("bump"));
    PolyTable table(&f.project);
    const PolyTable skinBody = table.filterByMesh(f.body);
    QList<QString> types;
    for (const PolyItem& row : skinBody.items())
        types.append(row.textureType());
    // "bump" and "normal" both serve skinNormal; both rows answer the first name.
    EXPECT_EQ(types, (QList<QString>{QStringLiteral("albedo"), QStringLiteral("bump"), QStringLiteral("bump")}));
    EXPECT_EQ(skinBody.textureTypes(), (QList<QString>{QStringLiteral("albedo"), QStringLiteral("bump")}));
}

TEST(PolyTableTest, NullAndEmptyUvSetsAndMissingParts)
{
    TestProject project;
    auto scene = std::make_unique<TestScene>();
    FakeModelFile model(QStringLiteral("m.fbx"), scene.get());
    project.addModelFile(&model);
    // No UV sets at all, against one set with an empty name on the next mesh.
    auto* noSets = new FakeMesh(scene.get(), QStringLiteral("none"));
    auto* emptySet = new FakeMesh(scene.get(), QStringLiteral("empty"), {QLatin1String("")});
    scene->appendNode(noSets);
    scene->appendNode(emptySet);
    auto* material = new FakeMaterial(scene.get(), QStringLiteral("m"));
    scene->appendMaterial(material);
    auto* texture = new FakeTexture(scene.get(), QLatin1String(""));
    scene->addTexture(texture);
    material->addTexture(texture, QStringLiteral("albedo"));
    // A type whose mapping names a type the material lacks has no texture: skipped.
    TestTypeMapping albedo(QStringLiteral("albedo"), QStringLiteral("albedo"));
    TestTypeMapping dangling(QStringLiteral("missing"), QStringLiteral("height"));
    // The mappings are passed as pointers to locals, which must live as long as the material is
    // asked for its types.
    material->setTypeMappings({&albedo, &dangling});
    noSets->addList(new FakePolygonList(noSets, material, QString(), {triangle()}));
    noSets->addList(new FakePolygonList(noSets, nullptr, QString(), {triangle()}));
    emptySet->addList(new FakePolygonList(emptySet, material, QLatin1String(""), {triangle()}));
    const PolyTable table(&project);
    // Neither list of noSets gives a row: the mesh has no set for the texture to resolve to, and
    // the second list has no material either. On emptySet, "albedo" gives one row and the type
    // without a texture none.
    ASSERT_EQ(table.items().size(), 1);
    EXPECT_EQ(table.items().first().mesh(), emptySet);
}

TEST(PolyTableTest, EmptyProjectAnswersEmptyEverywhere)
{
    TestProject project;
    const PolyTable table(&project);
    EXPECT_TRUE(table.items().isEmpty());
    EXPECT_TRUE(table.meshes().isEmpty());
    EXPECT_TRUE(table.polygons().isEmpty());
    EXPECT_TRUE(table.textureTypes().isEmpty());
    EXPECT_TRUE(table.uvSets().isEmpty());
    EXPECT_TRUE(table.groupByMaterial().isEmpty());
    EXPECT_TRUE(table.groupByUVSet().isEmpty());
    EXPECT_EQ(table.polygonCount(), 0);
    QTemporaryDir dir;
    // Neither folder exists yet, so dump has to create both before it can write.
    const QString path = dir.filePath(QStringLiteral("new/folder/table.csv"));
    table.dump(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The header alone, with no newline after it.
    EXPECT_EQ(file.readAll(), QByteArray("polygon list;uv set;texture type;texture file;model file; scene; mesh; material; texture"));
}

TEST(PolyTableTest, DumpIsSemicolonSeparatedText)
{
    Fixture f;
    // Give the material whose name holds the separator a row.
    auto* clothTexture = new FakeTexture(f.scene1, QStringLiteral("map1"), QStringLiteral("/tex/c2.png"));
    f.scene1->addTexture(clothTexture);
    // The new texture reads "map1", which body has, so "detail" gives a row; "albedo" still reads
    // "other" and gives none.
    f.cloth->addTexture(clothTexture, QStringLiteral("detail"));
    const PolyTable table(&f.project);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dump.txt"));
    table.dump(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Objects are named by their address in lower-case hexadecimal without prefix.
    const auto hex = [](const void* pointer) {
        // Room for the 16 digits of a 64-bit address and the closing zero.
        char text[32];
        std::snprintf(text, sizeof text, "%" PRIxPTR, reinterpret_cast<std::uintptr_t>(pointer));
        return std::string(text);
    };
    const std::string scene1 = hex(f.scene1);
    const std::string scene2 = hex(f.scene2);
    // Newlines stand between rows, not after the last one. The first column is the number of
    // polygons in the list. Names are written unquoted, so the row of "cloth;v2" has ten fields
    // under nine headings.
    const std::string expected = "polygon list;uv set;texture type;texture file;model file; scene; mesh; material; texture\n"
                                 "2;map1;albedo;/tex/skin.png;a.fbx;" + scene1 + ";body;skin;" + hex(f.skinAlbedo) + "\n"
                                 "2;map1;normal;/tex/skin_n.png;a.fbx;" + scene1 + ";body;skin;" + hex(f.skinNormal) + "\n"
                                 "1;map1;detail;/tex/c2.png;a.fbx;" + scene1 + ";body;cloth;v2;" + hex(clothTexture) + "\n"
                                 "3;uv;albedo;/tex/skin.png;b.fbx;" + scene2 + ";head;skin;" + hex(f.skinAlbedo) + "\n"
                                 "1;UV;albedo;/tex/eyes.png;b.fbx;" + scene2 + ";head;eyes;" + hex(f.eyesAlbedo);
    EXPECT_EQ(file.readAll().toStdString(), expected);
}

TEST(PolyTableTest, DumpFailureThrowsAndLeavesTheTable)
{
    Fixture f;
    const PolyTable table(&f.project);
    QTemporaryDir dir;
    // A plain file where the path needs a folder, so neither the folder nor the file inside it can
    // be made.
    QFile blocker(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString path = dir.filePath(QStringLiteral("file/inside.txt"));
    EXPECT_TRUE(thrownMessage([&] { table.dump(path); }).startsWith(QStringLiteral("Failed to write %1: ").arg(path)));
    EXPECT_EQ(table.items().size(), 4);
}

TEST(PolyTableTest, UpdateRebuildsAndEarlierFiltersKeepTheirRows)
{
    Fixture f;
    PolyTable table(&f.project);
    const PolyTable head = table.filterByMesh(f.head);
    // The same model a second time: its two rows count again, 4 + 2 = 6, once update has run.
    f.project.addModelFile(&f.model2);
    table.update();
    EXPECT_EQ(table.items().size(), 6);
    // The filtered table has its own rows and is not rebuilt with its source.
    EXPECT_EQ(head.items().size(), 2);
    // Built with a second argument, the table starts empty though the project has models.
    PolyTable empty(&f.project, 16);
    EXPECT_TRUE(empty.items().isEmpty());
}

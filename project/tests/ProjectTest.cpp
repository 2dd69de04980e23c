/*
 * Checks a project as a whole: the order and initial state of its members, what it collects from
 * its models (entries, items, texture type names), the largest texture size and the poly table.
 * Each test but the first builds a project in a temporary folder through ProjectInFolder and fills
 * it with a generated FbxFixture model or with the sample spider.fbx. For the sample the expected
 * names come from Assimp, which reads the same file independently. A test asserts that the entry
 * is not null before it goes on, because a failed load gives no entry.
 */
#include "CustomTexture.h"
#include "CustomTextureAdapter.h"
#include "CustomTextureList.h"
#include "GraphicsModelFile.h"
#include "Material.h"
#include "OutputSettings.h"
#include "PolyTable.h"
#include "ProjectTestSupport.h"
#include "PropertyFilename.h"
#include "Scene.h"
#include "Texture.h"
#include "TextureFileList.h"
#include "TextureTypeList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <assimp/cimport.h>
#include <assimp/material.h>
#include <assimp/scene.h>

#include <gtest/gtest.h>

namespace {

// Both lists stay empty when Assimp cannot read the file, so a comparison with a scene that has
// materials then fails.
struct AssimpMaterials
{
    QStringList names;
    QStringList diffuseFiles;
};

// The materials and diffuse texture file names of a model as Assimp reads them, sorted.
AssimpMaterials readWithAssimp(const QString& path)
{
    AssimpMaterials result;
    const aiScene* scene = aiImportFile(path.toUtf8().constData(), 0);
    if (!scene)
        return result;
    // Unnamed materials are left out, and each material contributes at most its first diffuse
    // texture (index 0).
    for (unsigned i = 0; i < scene->mNumMaterials; ++i) {
        aiString name;
        if (aiGetMaterialString(scene->mMaterials[i], AI_MATKEY_NAME, &name) == aiReturn_SUCCESS
            && name.length > 0)
            result.names.append(QString::fromUtf8(name.C_Str()));
        aiString file;
        if (aiGetMaterialTexture(scene->mMaterials[i], aiTextureType_DIFFUSE, 0, &file) == aiReturn_SUCCESS) {
            // Outside Windows QFileInfo splits at slashes only, so backslashes are turned first:
            // "..\tex\a.png" gives "a.png".
            const QString fileName = QFileInfo(QString::fromUtf8(file.C_Str()).replace('\\', '/')).fileName();
            // A file shared by several materials is listed once, so the scene under test must list
            // it once too for the comparison to hold.
            if (!result.diffuseFiles.contains(fileName))
                result.diffuseFiles.append(fileName);
        }
    }
    // The names were copied into QStrings above, so nothing in the result refers to the released
    // scene.
    aiReleaseImport(scene);
    result.names.sort();
    result.diffuseFiles.sort();
    return result;
}

// Gives the names in scene order; sort them before comparing with the lists from readWithAssimp.
QStringList materialNames(const Scene* scene)
{
    QStringList names;
    for (const Material* material : scene->materials())
        names.append(material->name());
    return names;
}

TEST(ProjectTest, NewProjectHasItsMembersInOrderAndEmpty)
{
    Project project;
    // The lists are compared in order, so a member that is added, renamed or moved has to be
    // changed here too.
    EXPECT_EQ(project.propertyNames(),
              QStringList({"preset_collections", "filename", "model_files", "texture_files", "custom_textures",
                           "texture_types", "output_settings"}));
    for (const QString& name : project.propertyNames()) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(project.property(name)->parent(), &project);
        EXPECT_EQ(project.property(name)->project(), &project);
    }
    EXPECT_TRUE(project.filenameProperty()->value().path().isEmpty());
    EXPECT_TRUE(project.modelFileList()->isEmpty());
    EXPECT_TRUE(project.textureFileList()->isEmpty());
    EXPECT_TRUE(project.customTextureList()->isEmpty());
    EXPECT_TRUE(project.textureTypeList()->isEmpty());
    EXPECT_EQ(project.modelFileList()->itemTag(), QStringLiteral("model_file"));
    EXPECT_EQ(project.textureFileList()->itemTag(), QStringLiteral("texture_file"));
    EXPECT_EQ(project.customTextureList()->itemTag(), QStringLiteral("custom_texture"));
    EXPECT_EQ(project.textureTypeList()->itemTag(), QStringLiteral("texture_type"));
    EXPECT_TRUE(project.textureTypeList()->isSorted());
    EXPECT_FALSE(project.modelFileList()->isSorted());
    EXPECT_FALSE(project.hasErrors());
    // With no textures the answer is QSize(0, 0), not a default QSize(), which is invalid and
    // holds (-1, -1).
    EXPECT_EQ(project.largestTextureSize(), QSize(0, 0));
}

TEST(ProjectTest, SampleModelListsItsMaterialsTexturesAndTypeNames)
{
    const QString spider = QStringLiteral("/usr/share/assimp/models/FBX/spider.fbx");
    ProjectInFolder folder;
    // The copy fails when the sample is not installed, which ends the test here.
    ASSERT_TRUE(QFile::copy(spider, folder.path(QStringLiteral("spider.fbx"))));
    GraphicsModelFile* entry = folder.addModelFile(folder.path(QStringLiteral("spider.fbx")));
    ASSERT_NE(entry, nullptr);
    Project& project = *folder.project;

    EXPECT_EQ(project.modelFiles(false), QList<GraphicsModelFile*>{entry});
    EXPECT_EQ(entry->fileName(true), QStringLiteral("spider.fbx"));
    EXPECT_EQ(entry->fileName(false), folder.path(QStringLiteral("spider.fbx")));
    EXPECT_FALSE(entry->hasErrors());
    EXPECT_TRUE(entry->errors().isEmpty());
    const Scene* scene = entry->scene();
    QStringList materials = materialNames(scene);
    QStringList textures;
    for (const Texture* texture : scene->textures())
        textures.append(texture->fileName(true));
    // Assimp's lists come sorted, while the scene keeps its own order.
    materials.sort();
    textures.sort();
    const AssimpMaterials expected = readWithAssimp(spider);
    EXPECT_EQ(materials, expected.names);
    EXPECT_EQ(textures, expected.diffuseFiles);
    EXPECT_EQ(project.textureTypeNames(), QStringList{"DiffuseColor"});

    const QList<Property*> items = project.allItems();
    // The items are the entry itself, then its nodes, then its materials; textures are not
    // counted.
    ASSERT_EQ(items.size(), 1 + scene->nodes().size() + scene->materials().size());
    EXPECT_EQ(items.first(), entry);
    EXPECT_EQ(items[1], scene->nodes().first());
    EXPECT_EQ(items.last(), scene->materials().last());
    EXPECT_EQ(project.largestTextureSize(), QSize(0, 0)) << "the sample's textures are not installed";
}

TEST(ProjectTest, ModelFilesLeaveOutUnloadedEntriesUnlessAsked)
{
    ProjectInFolder folder;
    FbxFixture fixture;
    addSquareNode(fixture, "Box", fixture.addMaterial("M"));
    GraphicsModelFile* loaded = folder.addModel(fixture, QStringLiteral("box.fbx"));
    ASSERT_NE(loaded, nullptr);
    // Built by hand, because addModelFile drops an entry whose load fails and so could never put
    // one into the list.
    auto unloaded = QSharedPointer<GraphicsModelFile>::create(folder.project.data());
    EXPECT_FALSE(unloaded->load(folder.path(QStringLiteral("missing.fbx"))));
    folder.project->modelFileList()->appendSharedNoUndo(unloaded);

    EXPECT_EQ(folder.project->modelFiles(false), QList<GraphicsModelFile*>{loaded});
    EXPECT_EQ(folder.project->modelFiles(true), QList<GraphicsModelFile*>({loaded, unloaded.data()}));
    EXPECT_TRUE(unloaded->hasErrors());
    // The failed load shows in hasErrors() only; the list of errors stays empty.
    EXPECT_TRUE(unloaded->errors().isEmpty());
    EXPECT_FALSE(unloaded->saveModel(folder.path(QStringLiteral("out.fbx")), false));
    EXPECT_TRUE(folder.project->hasErrors());
    // Unlike modelFiles(false), allItems() includes the unloaded entry, at the end because it was
    // appended last.
    EXPECT_EQ(folder.project->allItems().last(), unloaded.data());
}

TEST(ProjectTest, TextureTypeNamesAreDistinctSortedAndSkipCustomTextures)
{
    ProjectInFolder folder;
    FbxFixture fixture;
    const qint64 a = fixture.addMaterial("A");
    const qint64 b = fixture.addMaterial("B");
    // Types are told apart by case: "diffuse" from t1 and t3 merges into one name, "Diffuse" from
    // t2 stays separate.
    fixture.connectToProperty(fixture.addTexture("t1", "one.png"), a, "diffuse");
    fixture.connectToProperty(fixture.addTexture("t2", "two.png"), a, "Diffuse");
    fixture.connectToProperty(fixture.addTexture("t3", "three.png"), b, "diffuse");
    addSquareNode(fixture, "NodeA", a);
    addSquareNode(fixture, "NodeB", b);
    GraphicsModelFile* entry = folder.addModel(fixture, QStringLiteral("m.fbx"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(folder.project->textureTypeNames(), QStringList({"Diffuse", "diffuse"}));

    // A type served only by a custom texture is not the model's; the same type from a model
    // texture of another material still is.
    Material* materialA = entry->scene()->materials().first();
    auto custom = QSharedPointer<CustomTexture>::create(folder.project.data(), materialA, QStringLiteral("Special"));
    folder.project->customTextureList()->appendSharedNoUndo(custom);
    materialA->addTexture(new CustomTextureAdapter(entry->scene(), custom.data()), QStringLiteral("Special"));
    // Counting the adapter would give three names, with "Special" between the two, as 'D' sorts
    // before 'S' and 'S' before 'd'.
    EXPECT_EQ(folder.project->textureTypeNames(), QStringList({"Diffuse", "diffuse"}));
}

TEST(ProjectTest, LargestTextureSizeComparesAreasAndSkipsUnreadableFiles)
{
    ProjectInFolder folder;
    // 512 x 2048 and 1024 x 1024 both make 1048576 pixels, so only the order of the textures can
    // decide between them.
    const QString tall = folder.writeImage(QStringLiteral("tall.png"), QSize(512, 2048));
    const QString square = folder.writeImage(QStringLiteral("square.png"), QSize(1024, 1024));
    const QString small = folder.writeImage(QStringLiteral("small.png"), QSize(64, 64));
    // This file exists but cannot be decoded, whereas gone.png in the cases below is never
    // written.
    QFile broken(folder.path(QStringLiteral("broken.png")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not an image");
    broken.close();

    const struct {
        const char* name;
        QStringList files;
        QSize expected;
    } cases[] = {
        {"equal areas: the first wins", {tall, square}, QSize(512, 2048)},
        {"equal areas, other order", {square, tall}, QSize(1024, 1024)},
        {"unreadable and missing files are skipped", {folder.path("broken.png"), folder.path("gone.png"), small},
         QSize(64, 64)},
        {"nothing readable", {folder.path("gone.png")}, QSize(0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new project for each case keeps the textures of earlier cases out of the result. The
        // images stay in the outer folder and are referred to by absolute path.
        ProjectInFolder models;
        FbxFixture fixture;
        const qint64 material = fixture.addMaterial("M");
        // One channel per file of a case: a case with more than three files needs more channels,
        // or the index below runs past the list.
        const QList<QByteArray> channels{"DiffuseColor", "NormalMap", "EmissiveColor"};
        for (int i = 0; i < c.files.size(); ++i)
            fixture.connectToProperty(fixture.addTexture("t" + QByteArray::number(i), c.files[i].toUtf8()), material,
                                      channels[i]);
        addSquareNode(fixture, "Node", material);
        ASSERT_NE(models.addModel(fixture, QStringLiteral("m.fbx")), nullptr);
        EXPECT_EQ(models.project->largestTextureSize(), c.expected);
    }
}

TEST(ProjectTest, PolyTableIsKeptAndRebuilt)
{
    ProjectInFolder folder;
    FbxFixture fixture;
    const qint64 material = fixture.addMaterial("M");
    fixture.connectToProperty(fixture.addTexture("t", "t.png"), material, "DiffuseColor");
    addSquareNode(fixture, "Node", material);
    // The emptiness has to be checked before the model is added: the next call returns the same
    // object with new rows, so this pointer then shows them too.
    PolyTable* empty = folder.project->polyTable();
    EXPECT_TRUE(empty->items().isEmpty());
    ASSERT_NE(folder.addModel(fixture, QStringLiteral("m.fbx")), nullptr);
    PolyTable* again = folder.project->polyTable();
    EXPECT_EQ(again, empty);
    EXPECT_FALSE(again->items().isEmpty()) << "the second call rebuilds the rows";
}

} // namespace

/*
 * Tests how loading a model fills the project's texture file list: references get mappings keyed
 * by model path and bare file name, and files that are missing are searched for near the model.
 * modelWithTextures and addModelIn place a generated model in a chosen subfolder, since its place
 * decides where the search looks. Images must be written before the model is added, because the
 * search runs at that point; a file written later is found only by a direct search or a relink.
 * The last test covers which mappings survive a clean-up.
 */
#include "GraphicsModelFile.h"
#include "Material.h"
#include "ProjectTestSupport.h"
#include "PropertyFilename.h"
#include "Scene.h"
#include "Texture.h"
#include "TextureFileList.h"

#include <Error.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUndoStack>

#include <gtest/gtest.h>

namespace {

// A model "models/m.fbx" whose one material uses textures referring to the given paths.
FbxFixture modelWithTextures(const QList<QByteArray>& references)
{
    FbxFixture fixture;
    const qint64 material = fixture.addMaterial("M");
    // One channel per reference, so a model can have at most four; a fifth would index past this
    // list. With no references the material simply has no textures.
    const QList<QByteArray> channels{"DiffuseColor", "NormalMap", "EmissiveColor", "SpecularColor"};
    for (int i = 0; i < references.size(); ++i)
        fixture.connectToProperty(fixture.addTexture("t" + QByteArray::number(i), references[i]), material,
                                  channels[i]);
    addSquareNode(fixture, "Node", material);
    return fixture;
}

// The file is called m.fbx in each case, so models that have to exist side by side need different
// subfolders.
GraphicsModelFile* addModelIn(ProjectInFolder& folder, const QString& subfolder, const FbxFixture& fixture)
{
    QDir().mkpath(folder.path(subfolder));
    return folder.addModelFile(fixture.save(folder.path(subfolder), QStringLiteral("m.fbx")));
}

TEST(TextureFilesTest, EveryReferenceGetsOneMappingAndItsTexturesLinkToIt)
{
    ProjectInFolder folder;
    const QString a = folder.writeImage(QStringLiteral("a/diffuse.png"), QSize(4, 4));
    const QString b = folder.writeImage(QStringLiteral("b/diffuse.png"), QSize(4, 4));
    const QString c = folder.writeImage(QStringLiteral("c/normal.png"), QSize(4, 4));
    const FbxFixture fixture = modelWithTextures({a.toUtf8(), b.toUtf8(), c.toUtf8()});
    GraphicsModelFile* entry = addModelIn(folder, QStringLiteral("models"), fixture);
    ASSERT_NE(entry, nullptr);
    TextureFileList* list = folder.project->textureFileList();
    ASSERT_EQ(list->count(), 2) << "a/diffuse.png and b/diffuse.png share one key";
    EXPECT_EQ(folder.undoTexts().count(QStringLiteral("add texture file")), 2);
    // The key leaves out the folder of the texture: a/diffuse.png and b/diffuse.png both end in
    // ":diffuse.png" after the same model path, and so textures 0 and 1 share mapping 0.
    EXPECT_EQ(list->at(0)->key(), entry->fileName(false) + QStringLiteral(":diffuse.png"));
    const QList<Texture*> textures = entry->scene()->textures();
    ASSERT_EQ(textures.size(), 3);
    EXPECT_EQ(textures[0]->fileMapping(), list->at(0));
    EXPECT_EQ(textures[1]->fileMapping(), list->at(0));
    EXPECT_EQ(textures[2]->fileMapping(), list->at(1));
    EXPECT_TRUE(list->at(1)->mappedFileName().isEmpty()) << "an existing file is never searched for";

    // This entry is never put into the model list, so the links checked below come from load()
    // itself.
    GraphicsModelFile again(folder.project.data());
    ASSERT_TRUE(again.load(entry->fileName(false)));
    EXPECT_EQ(list->count(), 2) << "loading the same file again adds none";
    EXPECT_EQ(again.scene()->textures()[2]->fileMapping(), list->at(1));
}

TEST(TextureFilesTest, MissingFilesAreSearchedNearTheModel)
{
    // The model lies in art/models, so its siblings are the other folders in art. In the
    // level-by-level case art/tex/c/wood.png lies one folder below tex and art/tex/a/b/wood.png
    // two, so the former wins although "a" sorts before "c".
    const struct {
        const char* name;
        QStringList images; // relative to the project folder; the model lies in "art/models"
        const char* found;  // relative, or empty for none
    } cases[] = {
        {"sibling Textures folder", {"art/Textures/wood.png"}, "art/Textures/wood.png"},
        {"sibling old_materials folder", {"art/old_materials/wood.png"}, "art/old_materials/wood.png"},
        {"sibling images folder is never searched", {"art/images/wood.png"}, ""},
        {"sibling before a sub-folder of the model folder", {"art/models/deep/wood.png", "art/tex/wood.png"},
         "art/tex/wood.png"},
        {"sub-folders of a sibling, level by level", {"art/tex/a/b/wood.png", "art/tex/c/wood.png"},
         "art/tex/c/wood.png"},
        {"names compare exactly", {"art/tex/Wood.png"}, ""},
        {"nothing anywhere", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectInFolder folder;
        for (const QString& image : c.images)
            folder.writeImage(image, QSize(4, 4));
        GraphicsModelFile* entry = addModelIn(folder, QStringLiteral("art/models"), modelWithTextures({"C:/gone/wood.png"}));
        ASSERT_NE(entry, nullptr);
        // The single reference gets its mapping whether or not a file is found.
        const TextureFileMapping* mapping = folder.project->textureFileList()->at(0);
        const QString expected = *c.found ? folder.path(QString::fromUtf8(c.found)) : QString();
        EXPECT_EQ(mapping->mappedFileName(), expected);
        // Without a find the texture keeps the path written in the model.
        EXPECT_EQ(entry->scene()->textures().first()->fileName(false), *c.found ? expected : "C:/gone/wood.png");
        // A found name is set before the mapping is added, so "change texture file name" comes
        // ahead of "add texture file".
        EXPECT_EQ(folder.undoTexts(), *c.found ? QStringList({"change texture file name", "add texture file",
                                                               "change texture type", "add type mapping"})
                                               : QStringList({"add texture file", "change texture type",
                                                              "add type mapping"}));
    }
}

TEST(TextureFilesTest, SearchLooksIntoTheModelFolderFirst)
{
    ProjectInFolder folder;
    folder.writeImage(QStringLiteral("art/textures/other.png"), QSize(4, 4));
    const QString beside = folder.writeImage(QStringLiteral("art/models/other.png"), QSize(4, 4));
    // The model has no references, so loading it starts no search and the calls below test
    // searchTextureFile alone.
    GraphicsModelFile* entry = addModelIn(folder, QStringLiteral("art/models"), modelWithTextures({}));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(TextureFileList::searchTextureFile(entry, QStringLiteral("other.png")), beside);
    // Made after the model was loaded: the search reads the disk on each call.
    QDir().mkpath(folder.path(QStringLiteral("art/textures/sub")));
    EXPECT_EQ(TextureFileList::searchTextureFile(entry, QStringLiteral("sub")), folder.path(QStringLiteral("art/textures/sub")))
        << "a folder of the name counts";
    // Joined to a folder, ".." and an empty name would both lead to something that exists, so they
    // have to be turned down explicitly.
    EXPECT_TRUE(TextureFileList::searchTextureFile(entry, QStringLiteral("..")).isEmpty());
    EXPECT_TRUE(TextureFileList::searchTextureFile(entry, QString()).isEmpty());
}

TEST(TextureFilesTest, FolderLinkCyclesEndTheWalk)
{
    ProjectInFolder folder;
    QDir().mkpath(folder.path(QStringLiteral("art/textures/inner")));
    // The two links lead back up: "up" to art and "self" to art/textures. A walk that followed
    // them blindly would go textures/inner/up/textures/inner/up and so on without end.
    ASSERT_TRUE(QFile::link(folder.path(QStringLiteral("art")), folder.path(QStringLiteral("art/textures/inner/up"))));
    ASSERT_TRUE(QFile::link(folder.path(QStringLiteral("art/textures")), folder.path(QStringLiteral("art/textures/self"))));
    folder.writeImage(QStringLiteral("art/textures/inner/deep/found.png"), QSize(4, 4));
    // The search for none.png has to go through every folder before it gives up, so it is the one
    // a cycle would trap; found.png shows that real folders beside the links are still reached.
    GraphicsModelFile* entry =
        addModelIn(folder, QStringLiteral("art/models"), modelWithTextures({"C:/gone/none.png", "C:/gone/found.png"}));
    ASSERT_NE(entry, nullptr);
    TextureFileList* list = folder.project->textureFileList();
    ASSERT_EQ(list->count(), 2);
    EXPECT_TRUE(list->at(0)->mappedFileName().isEmpty());
    EXPECT_EQ(list->at(1)->mappedFileName(), folder.path(QStringLiteral("art/textures/inner/deep/found.png")));

    // Written after the load, so the mapping stays empty until the relink below searches again.
    folder.writeImage(QStringLiteral("art/textures/inner/none.png"), QSize(4, 4));
    list->relinkMissingTextures(folder.project.data(), folder.path(QStringLiteral("art")));
    // Only the end of the path is checked, so a path leading through one of the links would pass
    // as well.
    EXPECT_TRUE(list->at(0)->mappedFileName().endsWith(QStringLiteral("/none.png")));
}

TEST(TextureFilesTest, SampleModelFindsItsMovedTextures)
{
    ProjectInFolder folder;
    QDir().mkpath(folder.path(QStringLiteral("spider/model")));
    const QString model = folder.path(QStringLiteral("spider/model/spider.fbx"));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/usr/share/assimp/models/FBX/spider.fbx"), model));
    // The names the sample refers to, as our reader gives them; the files go to a sibling folder.
    QStringList names;
    {
        // A separate project reads the names, which keeps this first load out of the undo stack
        // checked below. No image has been written yet, so the textures still carry their original
        // names.
        ProjectInFolder probe;
        GraphicsModelFile* entry = probe.addModelFile(model);
        ASSERT_NE(entry, nullptr);
        for (const Texture* texture : entry->scene()->textures())
            names.append(texture->fileName(true));
    }
    ASSERT_EQ(names.size(), 4);
    // The first name is left out on purpose: one texture stays missing and three can be found.
    for (const QString& name : names.mid(1))
        folder.writeImage(QStringLiteral("spider/Textures/") + name, QSize(8, 8));

    // Created after the probe, so that only the load below is recorded.
    EventSink events;
    GraphicsModelFile* entry = folder.addModelFile(model);
    ASSERT_NE(entry, nullptr);
    const QList<Texture*> textures = entry->scene()->textures();
    EXPECT_FALSE(QFileInfo::exists(textures[0]->fileName(false))) << "reported missing";
    EXPECT_THROW(textures[0]->imageSize(), Error);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(textures[i]->fileName(false), folder.path(QStringLiteral("spider/Textures/") + names[i]));
    // The missing texture 0 gives one add, the other three give a name change and an add each, and
    // the type mapping closes with two more: 1 + 6 + 2 = 9 entries.
    EXPECT_EQ(folder.undoTexts(),
              QStringList({"add texture file", "change texture file name", "add texture file",
                           "change texture file name", "add texture file", "change texture file name",
                           "add texture file", "change texture type", "add type mapping"}));
    // One event for each found texture, none for the missing one.
    EXPECT_EQ(events.events.size(), 3);
    for (const EventSink::Event& event : events.events)
        EXPECT_EQ(event.properties.value(QStringLiteral("relative path to model file")).toString(), QStringLiteral("../*"));
    // The star stands where the folder is: seen from spider/model the files lie in ../Textures,
    // and the event does not carry that name.
    EXPECT_EQ(folder.project->largestTextureSize(), QSize(8, 8));
}

TEST(TextureFilesTest, UnusedMappingsGoButThoseOfAModelOutOfReachStay)
{
    ProjectInFolder folder;
    const FbxFixture fixture = modelWithTextures({"C:/gone/a.png", "C:/gone/b.png"});
    GraphicsModelFile* kept = addModelIn(folder, QStringLiteral("kept"), fixture);
    GraphicsModelFile* moved = addModelIn(folder, QStringLiteral("moved"), fixture);
    GraphicsModelFile* removed = addModelIn(folder, QStringLiteral("removed"), fixture);
    ASSERT_TRUE(kept && moved && removed);
    TextureFileList* list = folder.project->textureFileList();
    // Three models with two references each; the keys differ because the model paths do.
    ASSERT_EQ(list->count(), 6);
    // A later duplicate of a key serves the textures; the earlier one is unused.
    auto duplicate = QSharedPointer<TextureFileMapping>::create(folder.project.data(), list->at(0)->key());
    list->appendSharedNoUndo(duplicate);
    // A mapping without model or texture, which no texture can use.
    list->appendNoUndo(new TextureFileMapping(folder.project.data()));

    // The moved model's file is out of reach when the project is opened again: its entry stays
    // in the project, unloaded.
    const QString movedPath = moved->fileName(false);
    // The rename has to come before the load below, which is meant to fail.
    ASSERT_TRUE(QFile::rename(movedPath, movedPath + QStringLiteral(".away")));
    auto reopened = QSharedPointer<GraphicsModelFile>::create(folder.project.data());
    EXPECT_FALSE(reopened->load(movedPath));
    // Sets the path by hand, so that the unloaded entry names the same model file as the mappings
    // that are to stay.
    reopened->filenameProperty()->setValueNoUndo(GFileName(movedPath));
    folder.project->modelFileList()->remove(moved, QStringLiteral("remove model"));
    folder.project->modelFileList()->appendSharedNoUndo(reopened);
    folder.project->modelFileList()->remove(removed, QStringLiteral("remove model"));
    ASSERT_EQ(folder.project->modelFiles(false).size(), 1);
    const QMultiHash<TextureFileMapping*, GraphicsModelFile*> used = list->usedMappings(folder.project.data());
    // Only the loaded model counts here: its a.png through the duplicate and its b.png through the
    // original mapping.
    EXPECT_EQ(used.size(), 2);
    EXPECT_TRUE(used.contains(duplicate.data(), kept));

    // Of the eight mappings four go: the earlier kept:a.png, both of the removed model and the
    // empty one. The survivors keep their order, so the duplicate kept:a.png comes last.
    list->removeUnused(folder.project.data(), QString());
    QStringList remaining;
    // The models are all called m.fbx, so the name of the folder tells them apart.
    for (int i = 0; i < list->count(); ++i)
        remaining.append(QFileInfo(list->at(i)->modelFileName()).dir().dirName() + ':' + list->at(i)->texture());
    EXPECT_EQ(remaining, QStringList({"kept:b.png", "moved:a.png", "moved:b.png", "kept:a.png"}));
}

} // namespace

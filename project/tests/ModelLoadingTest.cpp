/*
 * Checks how an entry loads an FBX file, what remains of the scene afterwards, and how a loaded
 * model is copied. The fixtures write real files into a temporary project folder, so each load
 * goes through the file system. A failed load returns false and keeps its reason in the entry,
 * while a failed copy throws an error with the same kind of text. Texture mappings belong to the
 * project and not to the scene, so they outlast pruning and are shared by copies.
 */
#include "GraphicsModelFile.h"
#include "LogCapture.h"
#include "Material.h"
#include "Mesh.h"
#include "ProjectTestSupport.h"
#include "PropertyFilename.h"
#include "Scene.h"
#include "TestFifo.h"
#include "Texture.h"
#include "TextureFileList.h"

#include <Error.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Expects a scene whose nodes are all meshes. The order of the scene is kept, so tests can compare
// the result with a plain list.
QStringList nodeNames(const Scene* scene)
{
    QStringList names;
    for (const SceneNode* node : scene->nodes())
        names.append(dynamic_cast<const Mesh*>(node)->name());
    return names;
}

QStringList materialNames(const Scene* scene)
{
    QStringList names;
    for (const Material* material : scene->materials())
        names.append(material->name());
    return names;
}

// Returns names without folders, so the expected values do not depend on the temporary path.
QStringList textureFiles(const Scene* scene)
{
    QStringList names;
    for (const Texture* texture : scene->textures())
        names.append(texture->fileName(true));
    return names;
}

// Loading from a bad path must leave the file name of the entry empty and record why it failed,
// both as a bare reason and as a full sentence.
TEST(ModelLoadingTest, PathsThatCannotBeLoadedLeaveTheEntryAlone)
{
    ProjectInFolder folder;
    FbxFixture fixture;
    addSquareNode(fixture, "Chair", fixture.addMaterial("M"));
    // The content is valid FBX, so the refusal can only come from the suffix.
    fixture.save(folder.dir.path(), QStringLiteral("chair.obj"));
    const QString upper = fixture.save(folder.dir.path(), QStringLiteral("chair.FBX"));
    const QString missing = folder.path(QStringLiteral("missing.fbx"));
    // Opening a pipe for reading can block until someone writes to it, so load() has to detect it
    // beforehand or this test would hang.
    const TestFifo fifo(folder.path(QStringLiteral("pipe.fbx")));
    ASSERT_TRUE(fifo.created());
    ASSERT_TRUE(QDir().mkpath(folder.path(QStringLiteral("folder.fbx"))));
    // The wrong suffix is the one failure that writes no log line. For a missing file the two
    // texts are "File not found" and "Failed to load file missing.fbx: File not found"; the
    // sentence uses the file name without its folder.
    const struct {
        const char* name;
        QString path;
        bool loads;
        int logLines;
        QString reason;
    } cases[] = {
        {"missing file", missing, false, 1, "File not found"},
        {"not an FBX path", folder.path(QStringLiteral("chair.obj")), false, 0, "Only FBX model files are supported"},
        {"suffix in capitals", upper, true, 0, ""},
        {"FIFO", folder.path(QStringLiteral("pipe.fbx")), false, 1, "cannot open the file for reading: is a pipe (FIFO), not a regular file"},
        {"folder", folder.path(QStringLiteral("folder.fbx")), false, 1, "cannot open the file for reading: is a folder, not a file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        // A new entry per row, so neither a path nor an error is carried over from the row before.
        GraphicsModelFile entry(folder.project.data());
        EXPECT_EQ(entry.load(c.path), c.loads);
        EXPECT_EQ(entry.fileName(false), c.loads ? c.path : QString());
        EXPECT_EQ(log.lines().size(), c.logLines) << log.lines().join('\n').toStdString();
        EXPECT_EQ(entry.loadError(), c.reason);
        EXPECT_EQ(entry.loadFailure(),
                  c.loads ? QString() : "Failed to load file " + QFileInfo(c.path).fileName() + ": " + c.reason);
    }
    // The log line, unlike the error texts above, carries the full path and also names the class.
    LogCapture log;
    GraphicsModelFile entry(folder.project.data());
    entry.load(missing);
    ASSERT_EQ(log.linesWith(QStringLiteral("File not found: ") + missing).size(), 1);
    EXPECT_TRUE(log.lines().first().contains(QStringLiteral("GraphicsModelFile")));
}

// After loading, the scene keeps what is drawn or has an error to show. The fixture has one case
// for each outcome, and the kept names are compared in file order.
TEST(ModelLoadingTest, EmptyMeshesAndUnusedMaterialsAndTexturesArePruned)
{
    ProjectInFolder folder;
    FbxFixture fixture;
    const qint64 used = fixture.addMaterial("Used");
    const qint64 unused = fixture.addMaterial("Unused");
    const qint64 empty = fixture.addMaterial("ForEmpty");
    const qint64 broken = fixture.addMaterial("Broken");
    fixture.connectToProperty(fixture.addTexture("kept", "kept.png"), used, "DiffuseColor");
    fixture.connectToProperty(fixture.addTexture("dropped", "dropped.png"), unused, "DiffuseColor");
    // A material whose error keeps it: two textures on one channel.
    fixture.connectToProperty(fixture.addTexture("b1", "b1.png"), broken, "NormalMap");
    fixture.connectToProperty(fixture.addTexture("b2", "b2.png"), broken, "NormalMap");
    // The one node that can be drawn; it keeps the material "Used" and through it the texture
    // kept.png.
    addSquareNode(fixture, "Drawn", used);
    // Without UV set: no polygon lists; untextured it carries no error, textured it does.
    fixture.addNode("Empty", 0, fixture.addMesh({{0, 1, 3, 2}}, {}, {FbxFixture::materialLayer("AllSame", {0})}),
                    {empty});
    fixture.addNode("EmptyWithError", 0,
                    fixture.addMesh({{0, 1, 3, 2}}, {}, {FbxFixture::materialLayer("AllSame", {0})}), {used});
    GraphicsModelFile* entry = folder.addModel(fixture, QStringLiteral("m.fbx"));
    ASSERT_NE(entry, nullptr);
    const Scene* scene = entry->scene();
    // "Empty" has no polygons to draw and no error, so it goes, and "ForEmpty" goes with it.
    // "EmptyWithError" stays, since its textured material needs the missing UV set.
    EXPECT_EQ(nodeNames(scene), QStringList({"Drawn", "EmptyWithError"}));
    // "Broken" is used by no node and stays for its error alone, but its two textures are not in
    // the remaining texture list.
    EXPECT_EQ(materialNames(scene), QStringList({"Used", "Broken"}));
    EXPECT_EQ(textureFiles(scene), QStringList({"kept.png"}));
    // Four textures were in the file and each got a mapping, though just one is left in the scene.
    // Creating mappings after pruning would give fewer.
    EXPECT_EQ(folder.project->textureFileList()->count(), 4) << "linking ran on the full scene";
}

// A copy reads the file again and gets a scene of its own, but its textures use the same mapping
// objects as the entry, so a changed mapping applies to both.
TEST(ModelLoadingTest, CopyIsLoadedAfreshAndSharesTheMappings)
{
    ProjectInFolder folder;
    FbxFixture fixture;
    const qint64 material = fixture.addMaterial("M");
    fixture.connectToProperty(fixture.addTexture("t", "t.png"), material, "DiffuseColor");
    addSquareNode(fixture, "Node", material);
    GraphicsModelFile* entry = folder.addModel(fixture, QStringLiteral("chair.fbx"));
    ASSERT_NE(entry, nullptr);
    // Remembered to show that copying is not recorded as an edit; the copy is not added to the
    // project's list either.
    const QStringList undoBefore = folder.undoTexts();

    const QSharedPointer<GraphicsModelFile> copy = entry->loadCopy();
    EXPECT_NE(copy->scene(), entry->scene());
    EXPECT_EQ(copy->fileName(false), entry->fileName(false));
    // Compares pointers, so an equal but separate mapping would fail.
    EXPECT_EQ(copy->scene()->textures().first()->fileMapping(), entry->scene()->textures().first()->fileMapping());
    EXPECT_EQ(folder.undoTexts(), undoBefore);
    EXPECT_EQ(folder.project->modelFileList()->count(), 1);

    // With the file gone a new copy cannot be made, which proves that loadCopy() reads from disk
    // and does not clone the scene in memory.
    ASSERT_TRUE(QFile::remove(entry->fileName(false)));
    try {
        entry->loadCopy();
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Failed to load file chair.fbx: File not found"));
    }
    EXPECT_NE(entry->scene(), nullptr) << "the entry keeps its model";
}

} // namespace

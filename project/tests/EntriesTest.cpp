/*
 * Checks the entries of a project: texture file mappings, custom textures, texture type mappings
 * and the typed lists that hold them. Most tests build entries directly on a fresh project, while
 * the custom texture tests take a material from a small FBX model that is saved and loaded first.
 * The undo stack is the state shared by an entry and its project, so many tests compare its count
 * to tell recorded edits from silent ones. Expected values sit in local tables, and a trace or
 * message naming the row identifies the case that failed.
 */
#include "CustomTexture.h"
#include "CustomTextureAdapter.h"
#include "CustomTextureList.h"
#include "GraphicsModelFile.h"
#include "Material.h"
#include "Mesh.h"
#include "ProjectTestSupport.h"
#include "PropertyDouble.h"
#include "PropertyFilename.h"
#include "PropertyString.h"
#include "Scene.h"
#include "TextureFileList.h"
#include "TextureTypeList.h"

#include <Error.h>
#include <ErrorTypeConflict.h>

#include <QUndoStack>

#include <gtest/gtest.h>

namespace {

// A mapping is built from one key string that joins model path and texture name. Model paths may
// contain colons themselves, as with a drive letter, so only the last colon can be the separator.
TEST(EntriesTest, MappingKeyIsSplitAtTheLastColon)
{
    // "/p/a:b.fbx:c.png" has two colons; cutting at the last gives "/p/a:b.fbx" and "c.png".
    // Without a colon the whole text becomes the texture and the model stays empty. The last
    // column shows that key() is empty whenever the model name is empty, even for ":lonely.png",
    // while an empty texture still gives a key ending in a colon.
    const struct {
        const char* key;
        const char* model;
        const char* texture;
        const char* roundTrip;
    } cases[] = {
        {"C:/m/car.fbx:body.png", "C:/m/car.fbx", "body.png", "C:/m/car.fbx:body.png"},
        {"/p/m.fbx:[Tex01]", "/p/m.fbx", "[Tex01]", "/p/m.fbx:[Tex01]"},
        {"/p/a:b.fbx:c.png", "/p/a:b.fbx", "c.png", "/p/a:b.fbx:c.png"},
        {"/p/m.fbx:", "/p/m.fbx", "", "/p/m.fbx:"},
        {":lonely.png", "", "lonely.png", ""},
        {"no separator", "", "no separator", ""},
    };
    Project project;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        TextureFileMapping mapping(&project, QString::fromUtf8(c.key));
        EXPECT_EQ(mapping.modelFileName(), QString::fromUtf8(c.model));
        EXPECT_EQ(mapping.texture(), QString::fromUtf8(c.texture));
        EXPECT_EQ(mapping.key(), QString::fromUtf8(c.roundTrip));
    }
    // Filling the properties from the key in the constructor must not count as a user edit, so six
    // constructed mappings leave the stack empty.
    EXPECT_EQ(project.undoStack()->count(), 0);
    // A mapping made without a key shows the defaults: the property order, a neutral scale factor
    // of 1.0 and no mapped file.
    TextureFileMapping plain(&project);
    EXPECT_EQ(plain.propertyNames(), QStringList({"model_file_name", "texture", "mapped_file_name", "scale_factor"}));
    EXPECT_EQ(plain.scaleFactor(), 1.0);
    EXPECT_TRUE(plain.mappedFileName().isEmpty());
}

// The event describes where the chosen file lies relative to the model's folder, with each folder
// name replaced by a star, so no real names leave the program. Files too far away produce no
// event.
TEST(EntriesTest, ChangedTextureFileReportsOnlyTheShapeOfANearbyPath)
{
    const struct {
        const char* file;
        bool sent;
        const char* relative;
    } cases[] = {
        {"/w/textures/a.png", true, "../*"},
        {"/w/models/a.png", true, "."},
        {"/w/models/maps/a.png", true, "*"},
        {"/w/models/maps/hi/a.png", true, "*/*"},
        {"/w/models/maps/hi/more/a.png", false, ""},
        {"/a.png", false, ""},
        {"/w/x/y/a.png", true, "../*/*"},
        {"/w/x/y/z/a.png", false, ""},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // A new sink for each row keeps the event count at zero or one, independent of the rows
        // before.
        EventSink sink;
        Project project;
        TextureFileMapping mapping(&project, QStringLiteral("/w/models/car.fbx:a.png"));
        mapping.setMappedFileName(QString::fromUtf8(c.file));
        // This has to be an assertion that stops the test, because first() below needs a non-empty
        // list.
        ASSERT_EQ(sink.events.size(), c.sent ? 1 : 0);
        if (c.sent) {
            EXPECT_EQ(sink.events.first().name, QStringLiteral("set texture file"));
            EXPECT_EQ(sink.events.first().properties,
                      QJsonObject({{QStringLiteral("relative path to model file"), QString::fromUtf8(c.relative)}}));
        }
        // The undo command does not depend on the event: a distant file is still recorded. The
        // empty name equals the initial value, so that row changes nothing and pushes nothing.
        EXPECT_EQ(project.undoStack()->count(), QString::fromUtf8(c.file).isEmpty() ? 0 : 1);
    }
}

// Covers the setters of three entry classes with one pattern: a changed value adds one command
// with a fixed text, and setting the same value again adds none.
TEST(EntriesTest, SettersRecordTheirUndoTextsAndNothingWhenUnchanged)
{
    // The folder is declared before the entries, so it and its project are destroyed after them.
    ProjectInFolder folder;
    Project* project = folder.project.data();
    TextureFileMapping mapping(project, QStringLiteral("/m.fbx:a.png"));
    CustomTexture custom(project);
    TextureTypeMapping type(project, QStringLiteral("DiffuseColor"));
    const struct {
        const char* text;
        std::function<void()> edit;
    } cases[] = {
        {"change texture file name", [&] { mapping.setMappedFileName(QStringLiteral("/b.png")); }},
        {"change texture scale factor", [&] { mapping.setScaleFactor(0.5); }},
        {"set texture file name", [&] { custom.setTextureFileName(QStringLiteral("/c.png")); }},
        {"set texture type", [&] { custom.setTextureType(QStringLiteral("NormalMap")); }},
        {"set scale factor", [&] { custom.setScaleFactor(2.0); }},
        {"set uv-set name", [&] { custom.setUvSet(QStringLiteral("UVMap")); }},
        {"change texture type", [&] { type.setMappedTypeName(QStringLiteral("Albedo")); }},
    };
    // All rows share one stack, so counts are taken relative to the state before the edit.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const int before = project->undoStack()->count();
        c.edit();
        // The second call passes the value that is already set. If it were recorded as well, the
        // count would be before + 2.
        c.edit();
        EXPECT_EQ(project->undoStack()->count(), before + 1);
        // Command indexes start at zero, so the count before the edit is the index of the command
        // just added.
        EXPECT_EQ(project->undoStack()->text(before), QString::fromUtf8(c.text));
    }
    // Index 0 is the state before the first command, so this undoes all seven edits at once. One
    // property of each entry is then checked for its initial value.
    project->undoStack()->setIndex(0);
    EXPECT_TRUE(mapping.mappedFileName().isEmpty());
    EXPECT_EQ(custom.scaleFactor(), 1.0);
    EXPECT_TRUE(type.mappedTypeName().isEmpty());
}

// The list chooses the position itself on insertion, so appending does not mean adding at the end.
TEST(EntriesTest, TypeMappingsAreOrderedByOriginalNameWhateverTheInsertOrder)
{
    // The order is case-sensitive: "Maya|opacity" comes before "Metallic" because 'a' is less than
    // 'e', and "diffuse" comes last because lower-case letters follow capitals.
    const QStringList sorted{"Maya|opacity", "Metallic", "NormalMap", "diffuse"};
    // One reversed, one mixed and one already sorted order; all three have to end in the same
    // sequence.
    const QList<QStringList> orders{
        {"diffuse", "NormalMap", "Metallic", "Maya|opacity"},
        {"Metallic", "diffuse", "Maya|opacity", "NormalMap"},
        sorted,
    };
    for (const QStringList& order : orders) {
        SCOPED_TRACE(order.join(',').toStdString());
        Project project;
        TextureTypeList* list = project.textureTypeList();
        for (const QString& name : order)
            list->appendNoUndo(new TextureTypeMapping(&project, name));
        QStringList result;
        for (int i = 0; i < list->count(); ++i)
            result.append(list->at(i)->toString());
        EXPECT_EQ(result, sorted);
    }
    Project project;
    // Without a mapped name the effective type falls back to the original name; once a mapped name
    // is set, it takes precedence.
    TextureTypeMapping unmapped(&project, QStringLiteral("Maya|opacity"));
    EXPECT_EQ(unmapped.effectiveTypeName(), QStringLiteral("Maya|opacity"));
    unmapped.setMappedTypeName(QStringLiteral("Transparency"));
    EXPECT_EQ(unmapped.effectiveTypeName(), QStringLiteral("Transparency"));
}

// Each typed list accepts its own item class only. The check is made at run time, because the
// functions used here also compile with an item of another class.
TEST(EntriesTest, TypedListsRefuseItemsOfAnotherClass)
{
    Project project;
    // The placeholder is filled with the item tag of the list under test, so the message names
    // what that list expected.
    const QString addError = QStringLiteral("cannot add property to list (expected item tag '%1'): wrong type");
    // The rows go through different ways of adding: a raw pointer, a shared pointer, and a shared
    // pointer without undo. The list is stored next to the action so that its tag and count can be
    // read afterwards.
    const struct {
        const char* name;
        std::function<void()> add;
        PropertyList* list;
    } cases[] = {
        {"raw item",
         [&] {
             // This item lives on the stack and is gone when the lambda returns, so the list must
             // refuse it without keeping the pointer.
             TextureTypeMapping wrong(&project);
             project.textureFileList()->append(&wrong, QStringLiteral("add"));
         },
         project.textureFileList()},
        {"shared item",
         [&] { project.customTextureList()->appendShared(QSharedPointer<TextureFileMapping>::create(&project), "add"); },
         project.customTextureList()},
        {"without undo",
         [&] { project.textureTypeList()->appendSharedNoUndo(QSharedPointer<CustomTexture>::create(&project)); },
         project.textureTypeList()},
        {"model list",
         [&] { project.modelFileList()->appendSharedNoUndo(QSharedPointer<CustomTexture>::create(&project)); },
         project.modelFileList()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.add();
            // Reached only if the add did not throw; otherwise a missing exception would pass
            // unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const ErrorTypeConflict& e) {
            EXPECT_EQ(e.message(), addError.arg(c.list->itemTag()));
        }
        // The refusal has to come before the list is changed, so neither an item nor, as checked
        // after the loop, an undo command is left behind.
        EXPECT_EQ(c.list->count(), 0);
    }
    EXPECT_EQ(project.undoStack()->count(), 0);

    // Only the untyped base can hold a foreign item (a corrupt state); typed access then names it.
    PropertyList* models = project.modelFileList();
    // The first two items have the right class, so the error must name index 2 and not simply the
    // first element.
    models->setItems({QSharedPointer<GraphicsModelFile>::create(&project),
                      QSharedPointer<GraphicsModelFile>::create(&project),
                      QSharedPointer<CustomTexture>::create(&project)});
    try {
        project.modelFileList()->at(2);
        ADD_FAILURE() << "no error";
    } catch (const ErrorTypeConflict& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("element at index 2 in list (expected item tag 'model_file') has wrong type"));
    }
    // Collecting all model files meets the same foreign item and throws too, rather than leaving
    // it out.
    EXPECT_THROW(project.modelFiles(true), ErrorTypeConflict);
}

// Saves and loads a model with one square that uses the material "Wood". The raw pointers lead
// into the loaded scene, which belongs to the entry, and stay null if loading fails. Tests
// therefore assert on the material before they use the rest.
struct LoadedMaterial
{
    ProjectInFolder folder;
    GraphicsModelFile* entry = nullptr;
    Material* material = nullptr;
    Mesh* mesh = nullptr;

    LoadedMaterial()
    {
        FbxFixture fixture;
        addSquareNode(fixture, "Node", fixture.addMaterial("Wood"));
        entry = folder.addModel(fixture, QStringLiteral("chair.fbx"));
        if (entry) {
            material = entry->scene()->materials().first();
            // The cast gives null if the first node is not a mesh.
            mesh = dynamic_cast<Mesh*>(entry->scene()->nodes().first());
        }
    }
};

// The constructor copies the names of model and material from the material it is given and takes
// the texture type as an argument. Everything else starts at its default, and creation alone is
// not an undoable step.
TEST(EntriesTest, CustomTextureFromAMaterialNamesItsModelAndMaterial)
{
    LoadedMaterial loaded;
    ASSERT_NE(loaded.material, nullptr);
    CustomTexture custom(loaded.folder.project.data(), loaded.material, QStringLiteral("NormalMap"));
    EXPECT_EQ(custom.propertyNames(), QStringList({"model_file_name", "texture_file_name", "material_name",
                                                   "texture_type", "uv_set", "scale_factor"}));
    EXPECT_EQ(custom.modelFileName(), loaded.entry->fileName(false));
    EXPECT_EQ(custom.materialName(), QStringLiteral("Wood"));
    EXPECT_EQ(custom.textureType(), QStringLiteral("NormalMap"));
    EXPECT_EQ(custom.scaleFactor(), 1.0);
    EXPECT_TRUE(custom.uvSet().isEmpty());
    EXPECT_TRUE(custom.textureFileName(false).isEmpty());
    // The display text is empty too while no texture file is set.
    EXPECT_TRUE(custom.toString().isEmpty());
    EXPECT_EQ(loaded.folder.project->undoStack()->count(), 0);
}

// The adapter lets a custom texture entry act as a texture of the scene. It reads from the entry
// at each call, so later changes to the entry show up without rebuilding the adapter.
TEST(EntriesTest, CustomTextureAdapterAnswersFromItsEntry)
{
    LoadedMaterial loaded;
    ASSERT_NE(loaded.material, nullptr);
    // Width and height differ, so mixing them up would be noticed in the size check.
    const QString image = loaded.folder.writeImage(QStringLiteral("tex/wood_n.png"), QSize(32, 16));
    CustomTexture custom(loaded.folder.project.data(), loaded.material, QStringLiteral("NormalMap"));
    custom.setTextureFileName(image);
    custom.setScaleFactor(0.5);
    Scene* scene = loaded.entry->scene();
    auto* adapter = new CustomTextureAdapter(scene, &custom);
    loaded.material->addTexture(adapter, QStringLiteral("NormalMap"));

    // The actual values are computed when this table is built, before the entry is changed further
    // down. The mapping key is empty, as the file comes from the custom texture and not from a
    // file mapping. An empty UV set name still resolves to a set of the mesh.
    const struct {
        const char* name;
        QString actual;
        QString expected;
    } cases[] = {
        {"log prefix", adapter->logPrefix(), scene->logPrefix() + QStringLiteral("Texture 'wood_n.png': ")},
        {"file name", adapter->fileName(false), image},
        {"file name only", adapter->fileName(true), QStringLiteral("wood_n.png")},
        {"original file name", adapter->originalFileName(), image},
        {"mapping key", adapter->mappingKey(), QString()},
        {"uv set name", adapter->uvSetName(), QString()},
        {"uv set of the mesh", adapter->uvSet(loaded.mesh), QStringLiteral("UVMap")},
        {"kind code", QString::number(adapter->kindCode()), QStringLiteral("5")},
        {"scale factor", QString::number(adapter->scaleFactor()), QStringLiteral("0.5")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.name;
    EXPECT_EQ(adapter->imageSize(), QSize(32, 16));
    EXPECT_EQ(adapter->customTexture(), &custom);
    EXPECT_EQ(adapter->graphicsModelFile(), loaded.entry);

    // A name set through the adapter does not reach the entry, which stays the source of the file
    // name.
    adapter->setFileName(QStringLiteral("/elsewhere.png"));
    EXPECT_EQ(custom.textureFileName(false), image);
    // The name "default" resolves like an empty one, here to "UVMap". A name the mesh does not
    // have gives a null string, so callers can tell a missing set from a found one.
    custom.setUvSet(QStringLiteral("default"));
    EXPECT_EQ(adapter->uvSet(loaded.mesh), QStringLiteral("UVMap"));
    custom.setUvSet(QStringLiteral("other"));
    EXPECT_TRUE(adapter->uvSet(loaded.mesh).isNull());
    // Pointing the entry at a file that does not exist makes the next size query throw, which also
    // shows that the size read earlier is not reused for the new file.
    custom.setTextureFileName(loaded.folder.path(QStringLiteral("gone.png")));
    try {
        adapter->imageSize();
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Failed to read image data from "))) << e.message().toStdString();
    }
}

} // namespace

/*
 * Checks how a texture type named in a model becomes an output type: through the project's list of
 * type mappings, through the default name tables, and through hints in image file names. Tests
 * that need a project build their own, so the undo texts and list sizes they read come from their
 * own steps alone. Where a loaded model is needed, an FbxFixture describes a material with its
 * texture connections, and addModel loads it into the project, where the material receives its
 * mappings.
 */
#include "GraphicsModelFile.h"
#include "Material.h"
#include "ProjectTestSupport.h"
#include "PropertyString.h"
#include "Scene.h"
#include "Texture.h"
#include "TextureTypeList.h"
#include "TextureTypeNames.h"

#include <ITextureTypeMapping.h>

#include <QUndoStack>

#include <gtest/gtest.h>

namespace {

// Leaves out the steps for texture files, so that a test which loads a model can compare the type
// steps alone. The order of the remaining texts is kept.
QStringList typeUndoTexts(const ProjectInFolder& folder)
{
    QStringList texts = folder.undoTexts();
    texts.removeAll(QStringLiteral("add texture file"));
    return texts;
}

TEST(TextureTypesTest, NewMappingsGetTheirDefaultOutputType)
{
    // A "Maya" segment is dropped wherever it stands, so "A|Maya|B" gives "A|B" and "Maya|Maya|x"
    // gives "x". The default is then looked up with regard to case: "DiffuseColor" becomes
    // "Albedo", while "diffusecolor" has no default and keeps its own name.
    const struct {
        const char* original;
        const char* mapped;
        // One step adds the mapping and one sets its mapped name. The empty name keeps an empty
        // mapped name, so it has the adding step alone.
        QStringList undo;
    } cases[] = {
        {"Maya|DiffuseTexture", "Albedo", {"change texture type", "add texture type"}},
        {"Maya|opacity", "Transparency", {"change texture type", "add texture type"}},
        {"DiffuseColor", "Albedo", {"change texture type", "add texture type"}},
        {"NormalMap", "NormalMap", {"change texture type", "add texture type"}},
        {"diffusecolor", "diffusecolor", {"change texture type", "add texture type"}},
        {"Maya|customMap", "customMap", {"change texture type", "add texture type"}},
        {"A|Maya|B", "A|B", {"change texture type", "add texture type"}},
        {"Maya|Maya|x", "x", {"change texture type", "add texture type"}},
        {"", "", {"add texture type"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.original);
        ProjectInFolder folder;
        TextureTypeMapping* mapping = folder.project->textureTypeList()->findOrAddMapping(QString::fromUtf8(c.original));
        EXPECT_EQ(mapping->mappedTypeName(), QString::fromUtf8(c.mapped));
        EXPECT_EQ(folder.undoTexts(), c.undo);
    }
}

// Lookup compares the exact name with its case: "Diffuse" and "diffuse" are two mappings, and
// asking for "Diffuse" again returns the same pointer.
TEST(TextureTypesTest, FindOrAddAddsEachExactNameOnce)
{
    ProjectInFolder folder;
    TextureTypeList* list = folder.project->textureTypeList();
    TextureTypeMapping* first = list->findOrAddMapping(QStringLiteral("Diffuse"));
    EXPECT_EQ(list->findOrAddMapping(QStringLiteral("Diffuse")), first);
    EXPECT_NE(list->findOrAddMapping(QStringLiteral("diffuse")), first);
    EXPECT_EQ(list->count(), 2);
    // Three lookups but two steps: finding an existing mapping must leave nothing to undo.
    EXPECT_EQ(folder.undoTexts().count(QStringLiteral("add texture type")), 2);

    // Two mappings of one name (a project file can hold them): the first is found, the last serves
    // a loaded model.
    auto second = QSharedPointer<TextureTypeMapping>::create(folder.project.data(), QStringLiteral("DiffuseColor"));
    auto third = QSharedPointer<TextureTypeMapping>::create(folder.project.data(), QStringLiteral("DiffuseColor"));
    // Appended directly, because findOrAddMapping would return the existing mapping instead of
    // adding a twin.
    list->appendSharedNoUndo(second);
    list->appendSharedNoUndo(third);
    EXPECT_EQ(list->findOrAddMapping(QStringLiteral("DiffuseColor")), second.data());
    FbxFixture fixture;
    const qint64 material = fixture.addMaterial("M");
    fixture.connectToProperty(fixture.addTexture("t", "t.png"), material, "DiffuseColor");
    addSquareNode(fixture, "Node", material);
    GraphicsModelFile* entry = folder.addModel(fixture, QStringLiteral("m.fbx"));
    ASSERT_NE(entry, nullptr);
    // Compared by pointer, since both mappings have the same original name and a comparison of
    // names could not tell them apart.
    EXPECT_EQ(entry->scene()->materials().first()->typeMappings(), QList<ITextureTypeMapping*>{third.data()});
}

// Two models with the same texture types share one set of mappings, so a renamed output type
// reaches both.
TEST(TextureTypesTest, LoadedModelsReceiveTheirMappings)
{
    FbxFixture fixture;
    const qint64 material = fixture.addMaterial("M");
    fixture.connectToProperty(fixture.addTexture("n", "n.png"), material, "Maya|NormalTexture");
    fixture.connectToProperty(fixture.addTexture("d", "d.png"), material, "DiffuseColor");
    addSquareNode(fixture, "Node", material);
    ProjectInFolder folder;
    GraphicsModelFile* first = folder.addModel(fixture, QStringLiteral("a.fbx"));
    ASSERT_NE(first, nullptr);
    // Two new types give two steps each. The adding step is called "add type mapping" when a model
    // brings the type in, not "add texture type" as after findOrAddMapping.
    EXPECT_EQ(typeUndoTexts(folder),
              QStringList({"change texture type", "add type mapping", "change texture type", "add type mapping"}));
    const Material* loaded = first->scene()->materials().first();
    // The fixture connects the normal map first, yet "Albedo" leads: the result does not follow
    // the order of the connections.
    EXPECT_EQ(loaded->textureTypes(), QList<QString>({"Albedo", "NormalMap"}));
    EXPECT_EQ(loaded->texture(QStringLiteral("NormalMap"))->fileName(true), QStringLiteral("n.png"));

    GraphicsModelFile* second = folder.addModel(fixture, QStringLiteral("b.fbx"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(typeUndoTexts(folder).size(), 4) << "no mapping added for the second model";
    EXPECT_EQ(second->scene()->materials().first()->typeMappings(), loaded->typeMappings());
    // Materials hold pointers to the project's mappings and read the mapped name at each call, so
    // the second model shows "BaseColor" without being loaded again.
    folder.project->textureTypeList()->at(0)->setMappedTypeName(QStringLiteral("BaseColor"));
    EXPECT_EQ(second->scene()->materials().first()->textureTypes(), QList<QString>({"BaseColor", "NormalMap"}));

    // No material uses this mapping, so removing the unused ones takes the count from three back
    // to two and leaves those of the loaded models.
    folder.project->textureTypeList()->appendNoUndo(new TextureTypeMapping(folder.project.data(), "Orphan"));
    folder.project->textureTypeList()->removeUnusedMappings(folder.project.data());
    EXPECT_EQ(folder.project->textureTypeList()->count(), 2);
}

TEST(TextureTypesTest, SelectableNamesAreTheDefaultsAndEveryMappedName)
{
    // Written out in sorted order instead of being taken from the tested table, so that a renamed
    // or missing default fails here.
    const QStringList defaults{"Albedo",   "AmbientOcclusion", "DetailMask", "Emissive",  "HeightMap",   "IBL",
                               "Metallic", "NormalMap",        "Reflection", "Roughness", "Specular", "Transparency"};
    // The expected lists are sorted by character code without duplicates: "albedo" follows
    // "Transparency" because lower-case letters come after upper-case ones, and the empty name
    // precedes everything.
    const struct {
        const char* name;
        QStringList mapped;
        QStringList expected;
    } cases[] = {
        {"empty list", {}, defaults},
        {"lower-case name after the upper-case ones", {"albedo"}, defaults + QStringList{"albedo"}},
        {"empty mapped name first", {""}, QStringList{""} + defaults},
        {"a default name once", {"NormalMap", "NormalMap"}, defaults},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Project project;
        for (int i = 0; i < c.mapped.size(); ++i) {
            // The original names "t0" and "t1" differ, so the last case repeats the output name
            // alone.
            auto* mapping = new TextureTypeMapping(&project, QStringLiteral("t%1").arg(i));
            mapping->mappedTypeNameProperty()->setValueNoUndo(c.mapped[i]);
            project.textureTypeList()->appendNoUndo(mapping);
        }
        EXPECT_EQ(project.textureTypeList()->typeNames(), c.expected);
    }
    EXPECT_EQ(TextureTypeNames::defaultTextureTypeNames().first(), QStringLiteral("Albedo"));
    EXPECT_EQ(TextureTypeNames::defaultTextureTypeNames().size(), 12);
    // The table sizes are fixed here: adding or dropping an entry means changing these numbers
    // too.
    EXPECT_EQ(TextureTypeNames::fbxTextureTypeTable().size(), 17);
    EXPECT_EQ(TextureTypeNames::fileNameTextureTypeHints().size(), 27);
}

// Case is ignored, and a longer hint may match inside a word, as in "watercolor.png". A one-letter
// hint has to end the base name and must not follow a letter: "crate_n.png" and "skin_2m.png"
// match, "skinm.png" and "n_wall.png" do not. With two candidates, as in "metal_rough.png", one
// type wins.
TEST(TextureTypesTest, FileNamesSuggestATypeByTheirHints)
{
    const struct {
        const char* file;
        const char* type;
    } cases[] = {
        {"Rock_Normal.PNG", "NormalMap"},
        {"crate_n.png", "NormalMap"},
        {"wall_bc.png", "Albedo"},
        {"wood_c.jpg", "Albedo"},
        {"crate_AO.png", "AmbientOcclusion"},
        {"x_r.png", "Reflection"},
        {"watercolor.png", "Albedo"},
        {"metal_rough.png", "Metallic"},
        {"brick-e.tga", "Emissive"},
        {"skin_2m.png", "Metallic"},
        {"skinm.png", ""},
        {"a.png", ""},
        {"texture.tga", ""},
        {"n_wall.png", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(textureTypeFromFileName(QString::fromUtf8(c.file)), QString::fromUtf8(c.type)) << c.file;
}

} // namespace

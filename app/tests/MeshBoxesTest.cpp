#include "GraphicsModelFile.h"
#include "Material.h"
#include "MeshErrorBox.h"
#include "MeshInfoBox.h"
#include "PreviewTestSupport.h"
#include "ProjectTestSupport.h"
#include "PropertyFilename.h"
#include "Scene.h"
#include "ApplicationLook.h"
#include "Texture.h"
#include "Theme.h"
#include "WidgetTestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

using MeshBoxes = WidgetTest;

// What the panel's label shows, markup read by Qt's own rich-text reader; the zero-width spaces
// that let names break show nothing.
QString shownText(const MessagePanel& panel)
{
    QTextDocument document;
    document.setHtml(panel.findChild<QLabel*>("text")->text());
    return document.toPlainText().remove(QChar(0x200B));
}

TEST_F(MeshBoxes, countText)
{
    struct Case
    {
        qint64 count;
        const char* noun;
        const char* zeroSuffix;
        const char* suffix;
        const char* text;
    };
    const Case cases[] = {
        {0, "mesh", ".", ":", "no meshs."},    {1, "mesh", ".", ":", "1 mesh:"},
        {3, "mesh", ".", ":", "3 meshs:"},     {0, "texture", "", "", "no textures"},
        {1, "polygon", "", "", "1 polygon"},   {12, "polygon", "", "", "12 polygons"},
        {5000000000, "polygon", "", "", "5000000000 polygons"},
        {2, "%1", "%2", "%3", "2 %1s%3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MeshInfoBox::countText(c.count, c.noun, c.zeroSuffix, c.suffix), c.text) << c.count << c.noun;
}

TEST_F(MeshBoxes, materialInfoListsItsMeshesOnceInOrder)
{
    FakeSceneFixture f;
    FakeMaterial* unused = f.addMaterial("Unused");
    FakeMaterial* wood = f.addMaterial("Wood");
    for (const char* name : {"b", "A", "b"})
        f.addMesh(name)->addMaterial(wood);
    f.addMesh("other")->addMaterial(unused);
    f.addMesh("none");

    MeshInfoBox box(nullptr, 20);
    box.showMaterialInfo(wood);
    EXPECT_EQ(box.message(), "Material is used by 2 meshs:<ul><li>A</li><li>b</li></ul>");
    EXPECT_FALSE(box.isHidden());

    FakeSceneFixture g;
    FakeMaterial* alone = g.addMaterial("alone");
    box.showMaterialInfo(alone);
    EXPECT_EQ(box.message(), "Material is used by no meshs.<ul><li></li></ul>");
    EXPECT_FALSE(box.isHidden());
}

TEST_F(MeshBoxes, meshInfo)
{
    FakeSceneFixture f;
    FakeMaterial* wood = f.addMaterial("Wood");
    f.addTexture(wood, "diffuse", "w.png");
    f.addTexture(wood, "normal", "n.png");
    FakeMesh* table = f.addMesh("table", {"UVMap", "Second"});
    f.addList(table, wood, quads(12));

    FakeMaterial* bare = f.addMaterial("bare");
    FakeMaterial* alpha = f.addMaterial("Alpha");
    FakeMesh* two = f.addMesh("two", {"UVMap"});
    f.addList(two, bare, quads(1));
    f.addList(two, alpha, quads(3));

    FakeMesh* empty = f.addMesh("empty");

    MeshInfoBox box(nullptr, 20);
    box.showMeshInfo(table);
    EXPECT_EQ(box.message(), "Mesh defines 2 uv sets, only the first one will be used!<br><br>"
                             "Mesh defines 12 polygons.<br><br>"
                             "Mesh uses 1 material:<ul><li>Wood (12 polygons, 2 textures)</li></ul>");
    box.showMeshInfo(two);
    EXPECT_EQ(box.message(), "Mesh defines 4 polygons.<br><br>"
                             "Mesh uses 2 materials:<ul><li>Alpha (3 polygons, no textures)</li>"
                             "<li>bare (1 polygon, no textures)</li></ul>");
    box.showMeshInfo(empty);
    EXPECT_EQ(box.message(), "Mesh defines 0 polygons.<br><br>Mesh uses no materials.<ul><li></li></ul>");
}

TEST_F(MeshBoxes, namesShowLiterally)
{
    FakeSceneFixture f;
    FakeMaterial* material = f.addMaterial("<b>x%2");
    material->addError("error <i>%1</i>");
    FakeMesh* mesh = f.addMesh("<mesh>");
    f.addList(mesh, material, quads(1));

    MeshInfoBox info(nullptr, 20);
    info.showMeshInfo(mesh);
    EXPECT_TRUE(shownText(info).contains("<b>x%2 (1 polygon, no textures)")) << shownText(info).toStdString();
    info.showMaterialInfo(material);
    EXPECT_TRUE(shownText(info).contains("<mesh>"));

    MeshErrorBox errors(nullptr, 20);
    errors.showMeshErrors(mesh);
    EXPECT_TRUE(shownText(errors).contains("<b>x%2: error <i>%1</i>")) << shownText(errors).toStdString();
}

TEST_F(MeshBoxes, errorsAreCollectedOnceSortedAndPrefixed)
{
    FakeSceneFixture f;
    FakeMaterial* m = f.addMaterial("M");
    FakeTexture* wood = new FakeTexture(m, "UVMap", "wood.png");
    m->addTexture(wood, "diffuse");
    f.scene.addTexture(wood);
    wood->addError("E");
    FakeMesh* x = f.addMesh("X");
    f.addList(x, m, quads(1));
    FakeMaterial* faulty = f.addMaterial("faulty");
    for (const char* error : {"b", "B", "a", "b"})
        faulty->addError(error);
    FakeMesh* y = f.addMesh("Y");
    f.addList(y, faulty, quads(1));
    f.addList(y, m, quads(1));

    MeshErrorBox box(nullptr, 20);
    box.showMeshErrors(x);
    EXPECT_EQ(box.message(), "Mesh cannot be packed, following errors have been detected:<ul><li>M: wood.png: E</li></ul>");
    box.showMaterialErrors(m);
    EXPECT_EQ(box.message(), "Material cannot be packed, following errors have been detected:<ul><li>wood.png: E</li></ul>");
    EXPECT_FALSE(box.isHidden());
    box.showMeshErrors(y);
    EXPECT_EQ(box.message(), "Mesh cannot be packed, following errors have been detected:"
                             "<ul><li>M: wood.png: E</li><li>faulty: B</li><li>faulty: a</li><li>faulty: b</li></ul>");

    FakeSceneFixture clean;
    FakeMaterial* fine = clean.addMaterial("fine");
    FakeMesh* z = clean.addMesh("Z");
    clean.addList(z, fine, quads(1));
    box.showMeshErrors(z);
    EXPECT_TRUE(box.isHidden());
    EXPECT_EQ(box.message(), "");
}

// A loaded model: material M with texture wood.png on mesh X, material Bare on mesh Y.
struct ModelFixture
{
    ProjectInFolder folder;
    GraphicsModelFile* model = nullptr;

    explicit ModelFixture(bool withMaterials = true, bool withTextures = true)
    {
        FbxFixture fixture;
        if (withMaterials) {
            const qint64 m = fixture.addMaterial("M");
            if (withTextures)
                fixture.connectToProperty(fixture.addTexture("wood", "wood.png"), m, "DiffuseColor");
            addSquareNode(fixture, "X", m);
            addSquareNode(fixture, "Y", fixture.addMaterial("Bare"));
        } else {
            const qint64 mesh = fixture.addMesh({{0, 1, 3, 2}}, {FbxFixture::uvLayer("UVMap", {0, 0, 1, 0, 1, 1, 0, 1}, {0, 1, 2, 3})}, {});
            fixture.addNode("X", 0, mesh, {});
        }
        model = folder.addModel(fixture, "model.fbx");
    }
    Mesh* mesh(const QString& name) const
    {
        for (SceneNode* node : model->scene()->nodes())
            if (auto* mesh = dynamic_cast<Mesh*>(node); mesh && mesh->name() == name)
                return mesh;
        return nullptr;
    }
};

TEST_F(MeshBoxes, modelInfo)
{
    MeshInfoBox box(nullptr, 20);
    ModelFixture full;
    ASSERT_NE(full.model, nullptr);
    box.showModelInfo(full.model);
    EXPECT_TRUE(box.isHidden());

    ModelFixture noTextures(true, false);
    ASSERT_NE(noTextures.model, nullptr);
    box.showModelInfo(noTextures.model);
    EXPECT_EQ(box.message(), "Model does not refer to any texture file.");
    EXPECT_FALSE(box.isHidden());

    ModelFixture noMaterials(false, false);
    ASSERT_NE(noMaterials.model, nullptr);
    ASSERT_TRUE(noMaterials.model->scene()->materials().isEmpty());
    box.showModelInfo(noMaterials.model);
    EXPECT_EQ(box.message(), "Model does not define any materials.");
}

TEST_F(MeshBoxes, modelErrors)
{
    ModelFixture f;
    ASSERT_NE(f.model, nullptr);
    MeshErrorBox box(nullptr, 20);
    box.showModelErrors(f.model);
    EXPECT_TRUE(box.isHidden());

    Mesh* x = f.mesh("X");
    Material* m = x->materials().first();
    Texture* wood = m->textures().first();
    wood->addError("E");
    f.mesh("Y")->addError("no UVs");
    box.showModelErrors(f.model);
    EXPECT_EQ(box.message(), "File content cannot be packed, following errors have been detected:"
                             "<ul><li>M: wood.png: E</li><li>Y: no UVs</li></ul>");
    box.showMeshErrors(x);
    EXPECT_EQ(box.message(), "Mesh cannot be packed, following errors have been detected:<ul><li>M: wood.png: E</li></ul>");

    GraphicsModelFile failed(f.folder.project.data());
    const QString path = f.folder.path("<b>broken%2.fbx");
    failed.filenameProperty()->setValueNoUndo(GFileName(path));
    EXPECT_FALSE(failed.load(path));
    MeshInfoBox info(nullptr, 20);
    info.showModelInfo(&failed);
    EXPECT_TRUE(info.isHidden());
    box.showModelErrors(&failed);
    EXPECT_FALSE(box.isHidden());
    EXPECT_EQ(shownText(box), "Failed to load " + path + ": File not found");
}

TEST_F(MeshBoxes, panelsFollowTheScheme)
{
    installTheme(qobject_cast<QApplication*>(qApp), [] { return QString(); });
    MeshErrorBox error(nullptr, 20);
    MeshInfoBox info(nullptr, 20);
    EXPECT_EQ(error.styleSheet(), errorPanelStyleSheet());
    EXPECT_EQ(info.styleSheet(), infoPanelStyleSheet());
    EXPECT_TRUE(error.styleSheet().contains("#eccdcd"));
    EXPECT_TRUE(info.styleSheet().contains("#bddfef"));
    switchScheme(true);
    EXPECT_TRUE(error.styleSheet().contains("#834747")) << error.styleSheet().toStdString();
    EXPECT_TRUE(info.styleSheet().contains("#478fb3"));
    EXPECT_NE(error.findChild<QLabel*>("icon")->pixmap().toImage(), info.findChild<QLabel*>("icon")->pixmap().toImage());
}

} // namespace

/*
 * Checks the object graph built over a document: nodes, meshes, materials, textures and shader
 * bindings. One group compares names and counts with Assimp's reading of the same samples, while
 * the others use samples, fixtures or inline ASCII text to pin down defaults, bad indices, missing
 * values and cycles. Tests load through one helper that keeps the document alive beside its graph.
 * Where the two readers see a different amount of detail, the comparison asks for containment
 * instead of equality.
 */
#include "FbxDocument.h"
#include "FbxGraph.h"
#include "FbxShaderBinding.h"
#include "FbxTestFiles.h"
#include "FbxTextureFile.h"
#include "TestPaths.h"

#include <QSet>
#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/scene.h>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Used as the filter when asking for a property's sources, so that a layered texture is returned
// as well and can be told apart by its kind.
const FbxGraph::Kinds anyTexture{FbxGraphObject::FileTexture, FbxGraphObject::LayeredTexture,
                                 FbxGraphObject::ProceduralTexture};

void collectAssimpNodes(const aiNode* node, QStringList* names)
{
    const QString name = QString::fromUtf8(node->mName.C_Str());
    // Leaves out the root, which has no parent, and the helper nodes Assimp inserts for pivots.
    // The recursion below still descends through them, because real nodes can hang under a helper.
    if (node->mParent && !name.contains(QStringLiteral("$AssimpFbx$")))
        names->append(name);
    for (unsigned i = 0; i < node->mNumChildren; ++i)
        collectAssimpNodes(node->mChildren[i], names);
}

QString slashed(QString path)
{
    // The parameter is a copy, so the caller's string stays as it was. Assimp's paths may hold
    // backslashes, and both sides need the same separator to compare.
    return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

// The graph works on the document through a pointer, so the document is declared first: members
// are destroyed in reverse order and the graph goes before it.
struct Loaded
{
    FbxDocument document;
    std::unique_ptr<FbxGraph> graph;

    explicit Loaded(const QByteArray& data)
    {
        // ASSERT_TRUE cannot be used in a constructor because it returns from the function. After
        // a failed read the test is marked as failed but goes on with a graph over that document.
        EXPECT_TRUE(document.read(data)) << document.errorText().toStdString();
        graph = std::make_unique<FbxGraph>(&document);
    }
};

} // namespace

class FbxGraphAssimpTest : public testing::TestWithParam<const char*>
{
};

TEST_P(FbxGraphAssimpTest, CountsAndNamesMatchAssimp)
{
    const QString path = FbxTestFiles::sample(QString::fromUtf8(GetParam()));
    Assimp::Importer importer;
    // Flag 0 asks for no post-processing. Triangulation, for example, would turn each quad into
    // two faces and break the face count below.
    const aiScene* scene = importer.ReadFile(path.toStdString(), 0);
    ASSERT_NE(scene, nullptr) << importer.GetErrorString();
    Loaded loaded(FbxTestFiles::read(path));
    const FbxGraph& graph = *loaded.graph;

    QStringList assimpNodes;
    collectAssimpNodes(scene->mRootNode, &assimpNodes);
    QStringList ourNodes;
    // A set, because several nodes may share one geometry, whose faces must be counted once.
    QSet<const FbxGraphObject*> geometries;
    for (const FbxGraphObject* node : graph.nodesDepthFirst()) {
        // The root is skipped here just as collectAssimpNodes skips it.
        if (node == graph.rootNode())
            continue;
        ourNodes.append(node->name());
        const FbxGraphObject* attribute = graph.nodeAttribute(node);
        if (attribute && graph.attributeType(attribute) == FbxGraph::MeshAttribute)
            geometries.insert(attribute);
    }
    // The two readers may list nodes in different orders, so just the names and how often each
    // occurs are compared.
    assimpNodes.sort();
    ourNodes.sort();
    // Two empty lists would be equal and prove nothing.
    EXPECT_FALSE(ourNodes.isEmpty());
    EXPECT_EQ(ourNodes, assimpNodes);

    unsigned assimpFaces = 0;
    QSet<QString> assimpUvSets;
    for (unsigned i = 0; i < scene->mNumMeshes; ++i) {
        // Assimp splits a geometry with several materials into one mesh per material, so the face
        // totals are comparable but the mesh counts are not.
        assimpFaces += scene->mMeshes[i]->mNumFaces;
        // Only the first UV set of each Assimp mesh is collected, which is why the check further
        // down asks for containment.
        if (scene->mMeshes[i]->HasTextureCoordsName(0))
            assimpUvSets.insert(QString::fromUtf8(scene->mMeshes[i]->GetTextureCoordsName(0)->C_Str()));
    }
    int ourFaces = 0;
    QSet<QString> ourUvSets;
    for (const FbxGraphObject* geometry : geometries) {
        const FbxMeshGeometry* mesh = graph.mesh(geometry);
        ourFaces += mesh->polygonCount();
        for (int e = 0; e < mesh->uvElementCount(); ++e)
            if (mesh->uvElement(e)->hasDirectArray())
                ourUvSets.insert(mesh->uvElement(e)->name());
    }
    EXPECT_GT(ourFaces, 0);
    EXPECT_EQ(ourFaces, int(assimpFaces));
    EXPECT_TRUE(ourUvSets.contains(assimpUvSets)) << assimpUvSets.values().join(',').toStdString();

    QSet<QString> assimpMaterials;
    QSet<QString> assimpTextures;
    for (unsigned i = 0; i < scene->mNumMaterials; ++i) {
        const aiMaterial* material = scene->mMaterials[i];
        const QString name = QString::fromUtf8(material->GetName().C_Str());
        // Assimp adds a default material when a mesh has none; the file does not contain it.
        if (name != QLatin1String(AI_DEFAULT_MATERIAL_NAME))
            assimpMaterials.insert(name);
        // Runs over every texture type, the unknown ones included, because Assimp decides by
        // itself which type a channel belongs to.
        for (int type = aiTextureType_NONE; type <= AI_TEXTURE_TYPE_MAX; ++type) {
            for (unsigned t = 0; t < material->GetTextureCount(aiTextureType(type)); ++t) {
                aiString texturePath;
                material->GetTexture(aiTextureType(type), t, &texturePath);
                assimpTextures.insert(slashed(QString::fromUtf8(texturePath.C_Str())));
            }
        }
    }
    QSet<QString> ourMaterials;
    QSet<QString> ourTextures;
    for (FbxGraphObject* material : graph.objectsOf({FbxGraphObject::Material})) {
        ourMaterials.insert(material->name());
        for (const FbxGraph::Connection& c : graph.connections()) {
            FbxGraphObject* source = graph.object(c.source);
            // A connection that names a property ties a texture to a channel of the material. File
            // textures behind a layered texture are not collected, since they connect to that
            // texture instead.
            if (c.destination == material->id() && !c.property.isEmpty() && source->kind() == FbxGraphObject::FileTexture)
                ourTextures.insert(FbxTextureFile(loaded.graph.get(), source).storedRelativeFileName());
        }
    }
    EXPECT_FALSE(ourMaterials.isEmpty());
    EXPECT_EQ(ourMaterials, assimpMaterials);
    // One direction only: our set may hold textures on channels that Assimp does not report.
    EXPECT_TRUE(ourTextures.contains(assimpTextures)) << assimpTextures.values().join(',').toStdString();
}

// The names are relative to the sample directory and mix binary with ASCII files; each becomes a
// test of its own.
INSTANTIATE_TEST_SUITE_P(Samples, FbxGraphAssimpTest,
                         testing::Values("spider.fbx", "box.fbx", "maxPbrMaterial_metalRough.fbx",
                                         "maxPbrMaterial_specGloss.fbx", "embedded_ascii/box.FBX",
                                         "cubes_with_names.fbx", "huesitos.fbx"));

TEST(FbxGraphTest, SpiderMeshesLayersAndTextures)
{
    Loaded loaded(FbxTestFiles::read(FbxTestFiles::sample(QStringLiteral("spider.fbx"))));
    FbxGraph& graph = *loaded.graph;
    const QList<FbxGraphObject*> meshes = graph.objectsOf({FbxGraphObject::Mesh});
    ASSERT_FALSE(meshes.isEmpty());
    for (const FbxGraphObject* geometry : meshes) {
        const FbxMeshGeometry* mesh = graph.mesh(geometry);
        ASSERT_EQ(mesh->uvElementCount(), 1);
        const FbxMeshLayer* uv = mesh->uvElement(0);
        EXPECT_EQ(uv->mapping(), FbxMeshLayer::ByPolygonVertex);
        EXPECT_EQ(uv->reference(), FbxMeshLayer::IndexToDirect);
        // Every corner's UV index through the layer-0 query agrees with the element's index array.
        for (int p = 0; p < mesh->polygonCount(); ++p)
            for (int k = 0; k < mesh->polygonSize(p); ++k)
                ASSERT_EQ(mesh->textureUvIndex(p, k), uv->indexAt(mesh->polygonVertexStart(p) + k));
        const QList<FbxGraphObject*> nodes = graph.attributeNodes(geometry);
        ASSERT_FALSE(nodes.isEmpty());
        // Going from the geometry to a node and back must end at the same object.
        EXPECT_EQ(graph.nodeAttribute(nodes.first()), geometry);
        EXPECT_EQ(mesh->materialElementCount(), 1);
    }
    const QList<FbxGraphObject*> textures = graph.objectsOf({FbxGraphObject::FileTexture});
    ASSERT_FALSE(textures.isEmpty());
    for (FbxGraphObject* texture : textures) {
        const FbxTextureFile file(&graph, texture);
        // Stored names are handed out with forward slashes, whatever the file uses.
        EXPECT_FALSE(file.storedFileName().contains(QLatin1Char('\\')));
        // These are the neutral values: scale 1, translation 0, no cropping and no swap.
        EXPECT_EQ(file.scaleU(), 1.0);
        EXPECT_EQ(file.translationV(), 0.0);
        EXPECT_EQ(file.cropping(), (QList<int>{0, 0, 0, 0}));
        EXPECT_FALSE(file.swapUV());
    }
    // Texture channels of the materials are properties even when the file omits them.
    const FbxGraphObject* material = graph.objectsOf({FbxGraphObject::Material}).first();
    EXPECT_TRUE(graph.hasProperty(material, "DiffuseColor"));
    EXPECT_FALSE(graph.hasProperty(material, "NoSuchProperty"));
    EXPECT_FALSE(graph.shadingModel(material).isEmpty());
}

TEST(FbxGraphTest, UvElementWithoutValueArrayIsReported)
{
    Loaded loaded(FbxTestFiles::read(FbxTestFiles::sample(QStringLiteral("box.fbx"))));
    const FbxMeshGeometry* mesh = loaded.graph->mesh(loaded.graph->objectsOf({FbxGraphObject::Mesh}).first());
    ASSERT_EQ(mesh->uvElementCount(), 1);
    EXPECT_FALSE(mesh->uvElement(0)->hasDirectArray());
    // Starts at 1 so that the zeros checked below can only come from uv() writing them.
    double u = 1, v = 1;
    mesh->uvElement(0)->uv(3, &u, &v);
    EXPECT_EQ(u, 0.0);
    EXPECT_EQ(v, 0.0);
}

TEST(FbxGraphTest, IndicesBeyondTheIntRangeNameNothing)
{
    // Each large value is 2^32 plus a valid index; cutting it to int must not make it valid.
    Loaded loaded("; FBX 7.4.0 project file\nFBXHeaderExtension:  {\n\tFBXVersion: 7400\n}\nObjects:  {\n"
                  "\tGeometry: 1, \"Geometry::g\", \"Mesh\" {\n"
                  "\t\tPolygonVertexIndex: *4 { a: 0,4294967297,2,-4 }\n"
                  "\t\tLayerElementMaterial: 0 {\n\t\t\tMappingInformationType: \"ByPolygon\"\n"
                  "\t\t\tReferenceInformationType: \"IndexToDirect\"\n\t\t\tMaterials: *1 { a: 4294967296 }\n\t\t}\n"
                  "\t\tLayerElementUV: 0 {\n\t\t\tMappingInformationType: \"ByPolygonVertex\"\n"
                  "\t\t\tReferenceInformationType: \"IndexToDirect\"\n\t\t\tUV: *4 { a: 0,0,1,1 }\n"
                  "\t\t\tUVIndex: *4 { a: 0,1,4294967297,-4294967295 }\n\t\t}\n\t}\n}\n");
    const FbxMeshGeometry* mesh = loaded.graph->mesh(loaded.graph->objectsOf({FbxGraphObject::Mesh}).first());
    ASSERT_NE(mesh, nullptr);
    // The bad second index must not drop or split the polygon; all four corners stay, as the
    // queries below show.
    ASSERT_EQ(mesh->polygonCount(), 1);
    EXPECT_EQ(mesh->polygonVertex(0, 0), 0);
    // 4294967297 is 2^32 + 1 and would become 1, a plausible vertex, if cut to 32 bits.
    EXPECT_EQ(mesh->polygonVertex(0, 1), -1);
    // A negative index closes the polygon and stores the vertex as its bitwise complement: -4
    // stands for 3.
    EXPECT_EQ(mesh->polygonVertex(0, 3), 3);
    // 4294967296 would be cut to 0 and so name the first material.
    EXPECT_EQ(mesh->materialElement(0)->indexAt(0), -1);
    const FbxMeshLayer* uv = mesh->uvElement(0);
    EXPECT_EQ(uv->indexAt(1), 1);
    EXPECT_EQ(uv->indexAt(2), -1);
    // The negative case: -4294967295 is 1 - 2^32, whose low 32 bits are again 1.
    EXPECT_EQ(uv->indexAt(3), -1);
    // The corner query must pass on the same -1; corner 2 of the first polygon is position 2 of
    // the index array.
    EXPECT_EQ(mesh->textureUvIndex(0, 2), -1);
}

TEST(FbxGraphTest, RepointingFillsFileNameRecordsWithoutValues)
{
    Loaded loaded("; FBX 7.4.0 project file\nFBXHeaderExtension:  {\n\tFBXVersion: 7400\n}\nObjects:  {\n"
                  "\tTexture: 1, \"Texture::t\", \"\" {\n\t\tFileName:\n\t\tRelativeFilename:\n\t}\n}\n");
    // Both records exist but have no value that could be replaced, so setFileName has to supply
    // one.
    FbxTextureFile(loaded.graph.get(), loaded.graph->objectsOf({FbxGraphObject::FileTexture}).first())
        .setFileName(QStringLiteral("/sheets/a.png"), QStringLiteral("a.png"));
    // Parsing the written text again shows that the new values reached the file and not just the
    // records in memory.
    Loaded reread(loaded.document.write());
    const FbxTextureFile saved(reread.graph.get(), reread.graph->objectsOf({FbxGraphObject::FileTexture}).first());
    EXPECT_EQ(saved.storedFileName(), QStringLiteral("/sheets/a.png"));
    EXPECT_EQ(saved.storedRelativeFileName(), QStringLiteral("a.png"));
}

TEST(FbxGraphTest, ShaderImplementationExposesItsBindingTable)
{
    Loaded loaded(FbxTestFiles::read(TestPaths::dataDir() + QStringLiteral("/shader_binding.fbx")));
    FbxGraph& graph = *loaded.graph;
    const QList<FbxGraphObject*> materials = graph.objectsOf({FbxGraphObject::Material});
    ASSERT_EQ(materials.size(), 1);
    FbxGraphObject* implementation = graph.implementation(materials.first());
    ASSERT_NE(implementation, nullptr);
    const FbxShaderBinding binding(&graph, implementation);
    EXPECT_EQ(binding.shaderLanguage(), QStringLiteral("HLSL"));
    EXPECT_EQ(binding.shaderLanguageVersion(), QStringLiteral("5.0"));
    EXPECT_EQ(binding.renderApi(), QStringLiteral("DirectX"));
    EXPECT_EQ(binding.renderApiVersion(), QStringLiteral("11"));
    ASSERT_NE(binding.rootTable(), nullptr);
    EXPECT_EQ(binding.rootTable()->name(), QStringLiteral("root"));
    const QList<FbxShaderBinding::Entry> entries = binding.entries();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].source, QByteArray("Maya|DiffuseTexture"));
    EXPECT_EQ(entries[0].sourceKind, QByteArray("FbxPropertyEntry"));
    EXPECT_EQ(entries[2].sourceKind, QByteArray("FbxConstantEntry"));
    // The entry kind decides where its source name is looked up: a property entry names a property
    // of the material, a constant entry a constant of the binding.
    EXPECT_TRUE(graph.hasProperty(materials.first(), entries[0].source));
    EXPECT_TRUE(binding.hasConstant(entries[2].source));
    const QList<FbxGraphObject*> sources = graph.propertySources(materials.first(), entries[0].source, anyTexture);
    ASSERT_EQ(sources.size(), 1);
    EXPECT_EQ(FbxTextureFile(&graph, sources.first()).storedFileName(), QStringLiteral("C:/art/diffuse.png"));
    EXPECT_EQ(FbxTextureFile(&graph, sources.first()).uvSet(), QStringLiteral("map1"));
    // A layered texture on the normal channel is told apart from file textures.
    const QList<FbxGraphObject*> layered = graph.propertySources(materials.first(), "Maya|NormalTexture", anyTexture);
    ASSERT_EQ(layered.size(), 1);
    EXPECT_EQ(layered.first()->kind(), FbxGraphObject::LayeredTexture);
    // The file textures are reached one step further on, as sources of the layered texture itself.
    EXPECT_EQ(graph.sources(layered.first(), {FbxGraphObject::FileTexture}).size(), 2);
}

TEST(FbxGraphTest, TemplatesSupplyDefaultsAndCyclesAreIgnored)
{
    Loaded loaded(FbxTestFiles::read(TestPaths::dataDir() + QStringLiteral("/shader_binding.fbx")));
    FbxGraph& graph = *loaded.graph;
    // Depth first: Root -> (A -> (C), B); the cycle D <-> E is not reachable from the root.
    QStringList names;
    for (const FbxGraphObject* node : graph.nodesDepthFirst())
        names.append(node->name());
    // The exact list also fails if a node is visited twice or siblings change places.
    EXPECT_EQ(names, (QStringList{"RootNode", "A", "C", "B"}));
    // Depends on the order of textures in the fixture: the last file texture is the one with the
    // settings checked below.
    FbxGraphObject* texture = graph.objectsOf({FbxGraphObject::FileTexture}).last();
    // Only the template holds this value; "UVSet" falls back to the built-in default.
    EXPECT_EQ(texture->properties().number("Texture alpha"), 0.5);
    EXPECT_EQ(FbxTextureFile(&graph, texture).uvSet(), QStringLiteral("default"));
    EXPECT_EQ(FbxTextureFile(&graph, texture).scaleV(), 2.0);
    EXPECT_TRUE(FbxTextureFile(&graph, texture).swapUV());
    // Four different numbers, so that exchanged sides would show.
    EXPECT_EQ(FbxTextureFile(&graph, texture).cropping(), (QList<int>{1, 2, 3, 4}));
}

/*
 * Loads small FBX models through the scene code and checks the names, meshes, polygon lists,
 * textures and materials that come out. Most tests build a model with FbxFixture, write it to a
 * temporary directory and load it through Loaded, then walk from the scene to its children. The
 * others edit the FBX text before loading, read a stored data file, or open the sample models
 * installed with Assimp. The last part of the path, saving a model with or without embedded
 * images, is checked by reading the written file again. Error and log texts are compared
 * literally, so rewording a message means changing it here too.
 */
#include "Error.h"
#include "FakeTexture.h"
#include "FbxFixture.h"
#include "LogCapture.h"
#include "Material.h"
#include "MaterialFbx.h"
#include "Mesh.h"
#include "PolygonList.h"
#include "Scene.h"
#include "TestFileMapping.h"
#include "TestModelFile.h"
#include "TestProject.h"
#include "Texture.h"
#include "TestPaths.h"
#include "ThrownMessage.h"

#include "ChangeManager.h"
#include "GraphicsModelFileFbx.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QFileInfo>
#include <QTemporaryDir>
#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <gtest/gtest.h>
#include <cmath>

namespace {

using Layer = FbxFixture::Layer;

// Four quads over ten control points; corner k of polygon p has the UV (0.1 p + 0.01 k, 0.25),
// so a cached point tells its polygon.
const QList<QList<int>> quads{{0, 1, 3, 2}, {2, 3, 5, 4}, {4, 5, 7, 6}, {6, 7, 9, 8}};

// Gives every polygon corner its own UV pair, so nothing is shared between polygons: corner k of
// polygon p uses pair 4p + k, with u at values[8p + 2k] and v right after it. The 16 pairs make 15
// the highest valid index. Tests damage single entries by this arithmetic: indices[5], for
// instance, is corner 1 of polygon 1.
Layer cornerUvs(const QByteArray& name = "UVMap")
{
    QList<double> values;
    QList<int> indices;
    for (int p = 0; p < 4; ++p) {
        for (int k = 0; k < 4; ++k) {
            // Taken before the pair is appended, so it is the position the pair is about to get: 0
            // for the first, 15 for the last.
            indices.append(int(values.size() / 2));
            values << 0.1 * p + 0.01 * k << 0.25;
        }
    }
    return FbxFixture::uvLayer(name, values, indices);
}

// Recovers polygon numbers from the u of the first point: 0.2 times 10 rounds to polygon 2.
// Rounding rather than cutting absorbs the floating point error of 0.1 * p. An empty polygon reads
// as -1, which matches no real polygon and so makes a comparison fail visibly.
QList<int> polygonsOf(const PolygonList* list)
{
    QList<int> result;
    for (const QPolygonF& polygon : list->uvPolygons())
        result.append(polygon.isEmpty() ? -1 : int(std::lround(polygon.first().x() * 10)));
    return result;
}

QList<QString> names(const QList<Material*>& materials)
{
    QList<QString> result;
    for (const Material* m : materials)
        result.append(m->name());
    return result;
}

// Saves a fixture, loads it and keeps alive what the loaded scene needs. The member order matters:
// file holds a pointer to project, and since members are destroyed in reverse, file goes first,
// then project, then the directory.
struct Loaded
{
    QTemporaryDir dir;
    TestProject project;
    TestModelFile file{&project};
    Scene* scene = nullptr;

    explicit Loaded(const FbxFixture& fixture)
    {
        const QString path = fixture.save(dir.path(), QStringLiteral("model.fbx"));
        // A fatal ASSERT cannot be used in a constructor, so the test carries on after a failed
        // load; a test that depends on the scene has to check for itself.
        EXPECT_TRUE(file.load(path));
        scene = file.scene();
    }
    // Gives null for an index past the end, because value() then returns a null pointer, and also
    // for a node that is not a Mesh. Tests can therefore ASSERT on the result instead of checking
    // the node count first.
    Mesh* mesh(int i) const { return dynamic_cast<Mesh*>(scene->nodes().value(i)); }
};

} // namespace

// Names are made unique in the order of the materials, and a generated name counts as taken. In
// the third case the second "A" becomes "A (2)", so the material really called "A (2)" has to
// become "A (2) (2)". Empty names turn into "<unnamed>" first and then compete with a material
// that bears that name. The comparison is case sensitive, also beyond ASCII.
TEST(SceneFbxTest, MaterialNamesAreUniqueAgainstEveryNameGiven)
{
    const struct {
        QList<QByteArray> raw;
        QList<QString> expected;
    } cases[] = {
        {{"A", "A", "B", "A"}, {"A", "A (2)", "B", "A (3)"}},
        {{"", "", "<unnamed>"}, {"<unnamed>", "<unnamed> (2)", "<unnamed> (3)"}},
        {{"A", "A", "A (2)"}, {"A", "A (2)", "A (2) (2)"}},
        {{"Ä", "ä"}, {"Ä", "ä"}},
    };
    for (const auto& c : cases) {
        FbxFixture fixture;
        for (const QByteArray& name : c.raw)
            fixture.addMaterial(name);
        Loaded loaded(fixture);
        ASSERT_NE(loaded.scene, nullptr);
        EXPECT_EQ(names(loaded.scene->materials()), c.expected);
    }
}

// Z was added after Y but hangs below X, so depth-first order puts it second. Nodes without a mesh
// contribute nothing, and neither does a geometry that no node uses.
TEST(SceneFbxTest, OneMeshPerGeometryInDepthFirstNodeOrder)
{
    FbxFixture fixture;
    const qint64 x = fixture.addNode("X", 0, fixture.addMesh(quads, {cornerUvs()}, {}), {});
    fixture.addNode("Y", 0, fixture.addMesh(quads, {cornerUvs()}, {}), {});
    const qint64 zMesh = fixture.addMesh(quads, {cornerUvs()}, {});
    fixture.addNode("Z", x, zMesh, {});
    // Shares the geometry of Z and therefore adds no mesh of its own. The shared mesh takes the
    // name Z because that node is reached first, below X.
    fixture.addNode("Zinstance", 0, zMesh, {});
    // Connected to no node, so it must not show up in the scene.
    fixture.addMesh(quads, {cornerUvs()}, {});
    fixture.addNode("Empty", x, -1, {});
    fixture.connect(fixture.addNullAttribute(), fixture.addNode("Group", 0, -1, {}));
    Loaded loaded(fixture);
    QList<QString> meshNames;
    for (SceneNode* node : loaded.scene->nodes())
        meshNames.append(dynamic_cast<Mesh*>(node)->name());
    EXPECT_EQ(meshNames, (QList<QString>{"X", "Z", "Y"}));
    EXPECT_EQ(loaded.scene->name(), QStringLiteral("Scene"));
    EXPECT_FALSE(loaded.scene->hasErrors());
    EXPECT_FALSE(loaded.scene->hasChildErrors());
}

// Runs one mesh of four quads through the combinations of UV and material layers. Except with two
// material elements, where the first element is used and the error is only noted, an expected
// error goes together with no polygon lists. Having no lists is not an error in itself: an
// untextured mesh may lack UVs, and materials without a material layer are accepted.
TEST(SceneFbxTest, MeshCases)
{
    const Layer second = cornerUvs("UV2");
    Layer noValues = cornerUvs();
    noValues.hasValues = false;
    Layer badIndex = cornerUvs();
    // One past the last valid index, 15; the entry belongs to polygon 1.
    badIndex.indices[5] = 16;
    Layer negativeIndex = cornerUvs();
    negativeIndex.indices[0] = -1;
    Layer notFinite = cornerUvs();
    // Entry 3 is the v of pair 1, so the check has to cover v as well as u.
    notFinite.values[3] = std::nan("");
    Layer huge = cornerUvs();
    // Slightly beyond the limit on the negative side, which shows that the limit applies to the
    // magnitude.
    huge.values[6] = -1024.5;
    Layer edge = cornerUvs();
    // Exactly at the limit, which is still accepted. Entry 6 is the u of corner 3 in polygon 0, so
    // the first corner, from which polygonsOf reads the polygon number, stays intact.
    edge.values[6] = 1024;
    // Polygon 2 only: the one left without a material below.
    Layer oddUnlisted = cornerUvs();
    // Pair 8 is corner 0 of polygon 2, and index entry 9 below is corner 1 of the same polygon.
    // When polygon 2 has no valid material, neither fault is reported. When it has one, the single
    // expected error is the index error, although the oversized value sits in the earlier corner.
    oddUnlisted.values[16] = 5000;
    oddUnlisted.indices[9] = 16;
    Layer directMaterials = FbxFixture::materialLayer("ByPolygon", {0, 1, 0, 1});
    // Keeps four entries that would be valid otherwise, so the reference mode alone causes the
    // error.
    directMaterials.reference = "Direct";
    const struct {
        const char* label;
        QList<Layer> uv;
        QList<Layer> materials;
        int materialCount;
        bool textured;
        // The complete list of errors on the mesh, in order; an additional error fails the case
        // too.
        QList<QString> errors;
        // Per polygon list: its node material and its polygons.
        QList<QPair<int, QList<int>>> lists;
        // Counts log lines, not polygons.
        int warningLines;
    } cases[] = {
        {"no uv set, untextured", {}, {FbxFixture::materialLayer("AllSame", {0})}, 1, false, {}, {}, 0},
        {"no uv set, textured", {}, {FbxFixture::materialLayer("AllSame", {0})}, 1, true,
         {"mesh uses textures without defining uv set"}, {}, 0},
        {"two uv sets", {cornerUvs(), second}, {FbxFixture::materialLayer("AllSame", {0})}, 1, false,
         {"mesh defines multiple uv sets"}, {}, 0},
        {"all same, second material", {cornerUvs()}, {FbxFixture::materialLayer("AllSame", {1})}, 2, true, {},
         {{1, {0, 1, 2, 3}}}, 0},
        {"all same, index beyond", {cornerUvs()}, {FbxFixture::materialLayer("AllSame", {2})}, 2, true, {}, {}, 1},
        {"by polygon with an invalid entry", {cornerUvs()}, {FbxFixture::materialLayer("ByPolygon", {0, 1, -1, 1})}, 2,
         true, {}, {{0, {0}}, {1, {1, 3}}}, 1},
        {"by polygon, short", {cornerUvs()}, {FbxFixture::materialLayer("ByPolygon", {0, 1, 0})}, 2, true,
         {"unsupported material/polygon mapping"}, {}, 0},
        {"by polygon, direct", {cornerUvs()}, {directMaterials}, 2, true, {"unsupported material/polygon mapping"}, {}, 0},
        {"by control point", {cornerUvs()}, {FbxFixture::materialLayer("ByControlPoint", QList<int>(10, 0))}, 1, true,
         {"unsupported material/polygon mapping"}, {}, 0},
        {"all same with two entries", {cornerUvs()}, {FbxFixture::materialLayer("AllSame", {0, 0})}, 1, true,
         {"unsupported material/polygon mapping"}, {}, 0},
        {"two material elements", {cornerUvs()},
         {FbxFixture::materialLayer("ByPolygon", {1, 0, 1, 0}), FbxFixture::materialLayer("AllSame", {0})}, 2, true,
         {"2 FbxGeometryElementMaterial objects found (expected: 1)"}, {{0, {1, 3}}, {1, {0, 2}}}, 0},
        {"materials without element", {cornerUvs()}, {}, 2, true, {}, {}, 0},
        {"uv set without values", {noValues}, {FbxFixture::materialLayer("AllSame", {0})}, 1, true,
         {"uv set has no values"}, {}, 0},
        {"uv index beyond the values", {badIndex}, {FbxFixture::materialLayer("AllSame", {0})}, 1, true,
         {"uv index out of range"}, {}, 0},
        {"negative uv index", {negativeIndex}, {FbxFixture::materialLayer("AllSame", {0})}, 1, true,
         {"uv index out of range"}, {}, 0},
        {"uv not a number", {notFinite}, {FbxFixture::materialLayer("AllSame", {0})}, 1, true,
         {"uv value is not a finite number"}, {}, 0},
        {"uv beyond 1024", {huge}, {FbxFixture::materialLayer("AllSame", {0})}, 1, true, {"uv value beyond 1024"}, {}, 0},
        {"uv at 1024", {edge}, {FbxFixture::materialLayer("AllSame", {0})}, 1, true, {}, {{0, {0, 1, 2, 3}}}, 0},
        {"odd uvs without materials", {huge}, {}, 0, false, {}, {}, 0},
        {"odd uvs only where no material is", {oddUnlisted}, {FbxFixture::materialLayer("ByPolygon", {0, 1, -1, 1})},
         2, true, {}, {{0, {0}}, {1, {1, 3}}}, 1},
        {"odd uvs in a listed polygon", {oddUnlisted}, {FbxFixture::materialLayer("ByPolygon", {0, 1, 0, 1})}, 2, true,
         {"uv index out of range"}, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        FbxFixture fixture;
        QList<qint64> materials;
        for (int i = 0; i < c.materialCount; ++i) {
            materials.append(fixture.addMaterial("M" + QByteArray::number(i)));
            // The two cases without a UV set differ only in this flag: a missing UV set becomes an
            // error once the materials of the mesh use textures.
            if (c.textured)
                fixture.connectToProperty(fixture.addTexture("T" + QByteArray::number(i), "t.png"), materials.last(),
                                          "DiffuseColor");
        }
        fixture.addNode("Mesh", 0, fixture.addMesh(quads, c.uv, c.materials), materials);
        // Created before Loaded, because the warnings are written while the model loads.
        LogCapture log;
        Loaded loaded(fixture);
        Mesh* mesh = loaded.mesh(0);
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->errors(), c.errors);
        EXPECT_EQ(mesh->hasErrors(), !c.errors.isEmpty());
        // An error on the mesh has to be visible from the scene as well, without the caller
        // visiting each node.
        EXPECT_EQ(loaded.scene->hasChildErrors(), !c.errors.isEmpty());
        // The UV set names are expected even where the sets themselves are rejected, as with two
        // sets or a set without values.
        QList<QString> uvSets;
        for (const Layer& layer : c.uv)
            uvSets.append(QString::fromUtf8(layer.name));
        EXPECT_EQ(mesh->uvSets(), uvSets);
        EXPECT_EQ(mesh->materials().size(), c.materialCount);
        const QList<PolygonList*> lists = mesh->polygonLists();
        // Fatal, because the loop below indexes c.lists by the position in lists.
        ASSERT_EQ(lists.size(), c.lists.size());
        for (qsizetype i = 0; i < lists.size(); ++i) {
            // The first number of the pair is a position in the material list of the node. The
            // lists come in ascending material order, not in the order in which the polygons first
            // use them: with the layer {1, 0, 1, 0}, material 0 still comes first.
            EXPECT_EQ(lists[i]->material(), mesh->materials()[c.lists[i].first]);
            EXPECT_EQ(polygonsOf(lists[i]), c.lists[i].second);
            EXPECT_EQ(lists[i]->mesh(), mesh);
        }
        const QStringList warnings = log.linesWith(QStringLiteral("polygons have no valid material assigned"));
        EXPECT_EQ(warnings.size(), c.warningLines);
        if (c.warningLines > 0) {
            EXPECT_TRUE(warnings.first().contains(QStringLiteral("MeshFbx")));
            // The same count of 1 is expected in each warning case. A ByPolygon layer with one -1
            // gives 1, and so does the AllSame layer whose single index 2 stands for four quads.
            EXPECT_TRUE(warnings.first().endsWith(QStringLiteral("\"Mesh\" : 1 polygons have no valid material assigned ")));
        }
    }
}

// The fixture keeps its indices as int and cannot hold such numbers, so the test patches the
// generated FBX text. Each large number replaces the very index it would be cut down to. A loader
// that truncates would thus see the original, valid mesh and report nothing. The two arrays react
// differently: a bad UV index is an error of the mesh, a bad material index only leaves its
// polygon without a material.
TEST(SceneFbxTest, IndicesBeyondTheIntRangeAreOutOfRange)
{
    // 2^32 + 5 and 2^32 + 1 would read as the valid indices 5 and 1 if cut to int.
    const struct {
        const char* label;
        QByteArray array;
        QByteArray changed;
        QList<QString> errors;
        int warningLines;
    } cases[] = {
        {"uv index", "UVIndex", ",4294967301,", {"uv index out of range"}, 0},
        {"material index", "Materials", ",4294967297,", {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        FbxFixture fixture;
        const QList<qint64> materials{fixture.addMaterial("M0"), fixture.addMaterial("M1")};
        const qint64 geometry =
            fixture.addMesh(quads, {cornerUvs()}, {FbxFixture::materialLayer("ByPolygon", {0, 1, 0, 1})});
        fixture.addNode("Mesh", 0, geometry, materials);
        QByteArray text = fixture.text();
        // The name followed by a colon and an asterisk is the header of an array in ASCII FBX.
        // Searching for an entry from here on keeps the same digits in earlier arrays, such as the
        // polygon corners, from being patched instead.
        const qsizetype array = text.indexOf(c.array + ": *");
        ASSERT_GE(array, 0);
        const qsizetype entry = text.indexOf(c.array == "UVIndex" ? QByteArray(",5,") : QByteArray(",1,"), array);
        ASSERT_GT(entry, array);
        // Swaps the three characters of one entry, commas included, for one other entry. The
        // number of entries stays the same, so the count in the array header remains right.
        text.replace(entry, 3, c.changed);
        QTemporaryDir dir;
        TestProject project;
        TestModelFile model(&project);
        LogCapture log;
        ASSERT_TRUE(model.load(FbxFixture::saveText(dir.path(), QStringLiteral("model.fbx"), text)));
        const auto* mesh = dynamic_cast<Mesh*>(model.scene()->nodes().value(0));
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->errors(), c.errors);
        EXPECT_EQ(log.linesWith(QStringLiteral("polygons have no valid material assigned")).size(), c.warningLines);
    }
}

// Two nodes share one geometry, which gives a single mesh that can hold only one set of materials.
// With equal materials the instance changes nothing. With different ones the mesh keeps the name
// and materials of the first node, reports an error and offers no polygon lists.
TEST(SceneFbxTest, InstancesMustShareTheirMaterials)
{
    for (bool sameMaterials : {true, false}) {
        FbxFixture fixture;
        const qint64 a = fixture.addMaterial("A");
        const qint64 b = fixture.addMaterial("B");
        const qint64 mesh = fixture.addMesh(quads, {cornerUvs()}, {FbxFixture::materialLayer("AllSame", {0})});
        fixture.addNode("First", 0, mesh, {a});
        fixture.addNode("Second", 0, mesh, {sameMaterials ? a : b});
        Loaded loaded(fixture);
        ASSERT_EQ(loaded.scene->nodes().size(), 1);
        Mesh* m = loaded.mesh(0);
        EXPECT_EQ(m->name(), QStringLiteral("First"));
        EXPECT_EQ(names(m->materials()), QList<QString>{"A"});
        if (sameMaterials) {
            EXPECT_FALSE(m->hasErrors());
            EXPECT_EQ(m->polygonLists().size(), 1);
        } else {
            EXPECT_EQ(m->errors(), QList<QString>{"mesh is instanced with different materials"});
            EXPECT_TRUE(m->polygonLists().isEmpty());
        }
    }
}

// Describes the same quad through different mapping and reference modes and expects the same
// points from each that has a UV per corner. FBX counts v from the bottom and images count from
// the top, so v becomes 1 - v: control point 2 has the UV (0.25, 0.625) and must arrive as (0.25,
// 0.375). Eighths and sixteenths are exact in binary, so rounding plays no part.
TEST(SceneFbxTest, PolygonListsReadEveryUvLayoutInImageOrientation)
{
    // One quad over control points 0, 1, 3, 2 with control point c at UV (c / 8, 0.75 - c / 16).
    const QList<QList<int>> quad{{0, 1, 3, 2}};
    const QList<int> controlPoints{0, 1, 3, 2};
    // Pairs in the order of the control points: pair c belongs to control point c.
    QList<double> byPoint;
    for (int c = 0; c < 4; ++c)
        byPoint << c / 8.0 << 0.75 - c / 16.0;
    // Pairs in the order of the polygon corners, so control point 3 comes before 2. Reading them
    // by control point would swap the last two corners.
    QList<double> byCorner;
    for (int c : controlPoints)
        byCorner << c / 8.0 << 0.75 - c / 16.0;
    // Pair i belongs to control point 3 - i, so a loader that ignores the index array gets wrong
    // points. The corners 0, 1, 3, 2 need the indices 3, 2, 0, 1.
    QList<double> reversed;
    for (int c = 3; c >= 0; --c)
        reversed << c / 8.0 << 0.75 - c / 16.0;
    const struct {
        const char* label;
        Layer layer;
        // Set for a layer with one UV per polygon, which gives the corners no UVs of their own.
        // The polygon still counts in the list but has no points.
        bool empty;
    } cases[] = {
        {"by control point, direct", {"uv", "ByControlPoint", "Direct", byPoint, {}, true, false}, false},
        {"by control point, indexed", {"uv", "ByVertice", "IndexToDirect", reversed, {3, 2, 1, 0}}, false},
        {"by polygon vertex, direct", {"uv", "ByPolygonVertex", "Direct", byCorner, {}, true, false}, false},
        {"by polygon vertex, index", {"uv", "ByPolygonVertex", "Index", reversed, {3, 2, 0, 1}}, false},
        {"by polygon vertex, index to direct", {"uv", "ByPolygonVertex", "IndexToDirect", byPoint, {0, 1, 3, 2}}, false},
        {"by polygon", {"uv", "ByPolygon", "Direct", {0.5, 0.5}, {}, true, false}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        FbxFixture fixture;
        const qint64 material = fixture.addMaterial("M");
        fixture.addNode("Mesh", 0, fixture.addMesh(quad, {c.layer}, {FbxFixture::materialLayer("AllSame", {0})}),
                        {material});
        Loaded loaded(fixture);
        Mesh* mesh = loaded.mesh(0);
        ASSERT_EQ(mesh->polygonLists().size(), 1);
        const PolygonList* list = mesh->polygonLists().first();
        EXPECT_EQ(list->uvSetName(), QStringLiteral("uv"));
        const QList<QPolygonF> polygons = list->uvPolygons();
        ASSERT_EQ(polygons.size(), 1);
        if (c.empty) {
            EXPECT_TRUE(polygons.first().isEmpty());
            continue;
        }
        QPolygonF expected;
        // Follows the corner order of the polygon, not the numeric order of the control points,
        // and applies the flip of v.
        for (int cp : controlPoints)
            expected.append(QPointF(cp / 8.0, 1.0 - (0.75 - cp / 16.0)));
        EXPECT_EQ(polygons.first(), expected);
    }
}

// Checks which texture placements are refused. Scale has a small tolerance: 1.000001 passes and
// 1.0001 does not. Translation has none, but is compared in single precision: 1e-50 is below the
// smallest float and becomes zero, while 1e-7 stays different from zero and is an error. Several
// problems on one texture are reported together.
TEST(SceneFbxTest, TexturePlacementChecks)
{
    const struct {
        const char* label;
        QByteArray properties;
        QByteArray extra;
        QList<QString> errors;
    } cases[] = {
        {"scale within tolerance", "\t\t\tP: \"Scaling\", \"Vector\", \"\", \"A\",1.000001,1,1\n", {}, {}},
        {"scale beyond tolerance", "\t\t\tP: \"Scaling\", \"Vector\", \"\", \"A\",1,1.0001,1\n", {},
         {"uv scale factors != 1 not supported"}},
        {"translation zero in single precision", "\t\t\tP: \"Translation\", \"Vector\", \"\", \"A\",1e-50,0,0\n", {}, {}},
        {"v translation", "\t\t\tP: \"Translation\", \"Vector\", \"\", \"A\",0,1e-7,0\n", {},
         {"uv translation offsets not supported"}},
        {"rotation and swap",
         "\t\t\tP: \"Rotation\", \"Vector\", \"\", \"A\",0,0,90\n\t\t\tP: \"UVSwap\", \"bool\", \"\", \"\",1\n", {},
         {"uv rotation not supported", "uv swapping not supported"}},
        {"cropping", {}, "\t\tCropping: 0,0,3,0\n", {"uv cropping not supported"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        FbxFixture fixture;
        // The texture is connected to no material, yet the scene lists and checks it.
        fixture.addTexture("T", "t.png", c.properties, c.extra);
        Loaded loaded(fixture);
        ASSERT_EQ(loaded.scene->textures().size(), 1);
        EXPECT_EQ(loaded.scene->textures().first()->errors(), c.errors);
    }
}

// Covers how a texture derives its file name and its key, and how a file mapping overrides the
// name. The key is the model file name, a colon and the name of the image file. When the reference
// is empty or leads to a folder, the name of the texture in square brackets takes the place of the
// file name.
TEST(SceneFbxTest, TextureReferencesMappingsAndKeys)
{
    QTemporaryDir images;
    // The folder has to exist on disk, so that the reference of the third texture leads to a
    // directory.
    QDir(images.path()).mkdir(QStringLiteral("folder"));
    const QByteArray folder = images.filePath(QStringLiteral("folder")).toUtf8();
    FbxFixture fixture;
    fixture.addTexture("wood", "C:\\art\\wood.png", "\t\t\tP: \"UVSet\", \"KString\", \"\", \"\", \"UVMap\"\n");
    fixture.addTexture("nameless", "");
    fixture.addTexture("dir", folder);
    Loaded loaded(fixture);
    const QList<Texture*> textures = loaded.scene->textures();
    ASSERT_EQ(textures.size(), 3);
    Texture* wood = textures[0];
    const QString model = loaded.file.fileName(false);
    EXPECT_EQ(wood->originalFileName(), QStringLiteral("C:/art/wood.png"));
    EXPECT_EQ(wood->fileName(true), QStringLiteral("wood.png"));
    EXPECT_EQ(wood->mappingKey(), model + QStringLiteral(":wood.png"));
    EXPECT_EQ(wood->uvSetName(), QStringLiteral("UVMap"));
    EXPECT_EQ(textures[1]->uvSetName(), QStringLiteral("default"));
    EXPECT_EQ(wood->kindCode(), 5);
    EXPECT_EQ(textures[1]->mappingKey(), model + QStringLiteral(":[nameless]"));
    EXPECT_EQ(textures[2]->mappingKey(), model + QStringLiteral(":[dir]"));
    EXPECT_EQ(wood->logPrefix(), QStringLiteral("model.fbx: Texture 'wood.png': "));

    // A mapping with an empty path keeps the original file name but still supplies its scale
    // factor.
    TestFileMapping empty(QString(), 2.0);
    wood->setFileMapping(&empty);
    EXPECT_EQ(wood->fileName(false), QStringLiteral("C:/art/wood.png"));
    EXPECT_EQ(wood->scaleFactor(), 2.0);
    TestFileMapping mapped(QStringLiteral("/other/oak.png"), 1.0);
    wood->setFileMapping(&mapped);
    EXPECT_EQ(wood->fileName(false), QStringLiteral("/other/oak.png"));
    // Setting the name the texture already has underneath the mapping keeps the mapping. The
    // different name set next drops it, since otherwise the mapped path would go on hiding the new
    // one.
    wood->setFileName(QStringLiteral("C:/art/wood.png"));
    EXPECT_EQ(wood->fileMapping(), &mapped);
    wood->setFileName(QStringLiteral("/out/textures/000-albedo.png"));
    EXPECT_EQ(wood->fileMapping(), nullptr);
    EXPECT_EQ(wood->fileName(false), QStringLiteral("/out/textures/000-albedo.png"));
    // An image that cannot be read raises Error rather than giving an empty size.
    EXPECT_THROW(wood->imageSize(), Error);
}

// Sets materials with faulty channels beside a good one. A faulty channel is named in the error
// text, and in both faulty materials here no texture is kept.
TEST(SceneFbxTest, MaterialChannelsStopAtTheFirstError)
{
    FbxFixture fixture;
    const qint64 broken = fixture.addMaterial("Broken");
    fixture.connectToProperty(fixture.addTexture("d1", "d1.png"), broken, "DiffuseColor");
    fixture.connectToProperty(fixture.addTexture("d2", "d2.png"), broken, "DiffuseColor");
    // This channel is fine on its own, yet the material is expected to end up with no textures
    // because of its other channels.
    fixture.connectToProperty(fixture.addTexture("n", "n.png"), broken, "NormalMap");
    fixture.connectToProperty(fixture.addLayeredTexture("layers"), broken, "Bump");
    const qint64 layered = fixture.addMaterial("Layered");
    fixture.connectToProperty(fixture.addLayeredTexture("only"), layered, "DiffuseColor");
    const qint64 good = fixture.addMaterial("Good", "lambert");
    // Connected in reverse of the expected order, since the channel names must come out sorted:
    // the digit of 3dsMax sorts before D, and D before N.
    fixture.connectToProperty(fixture.addTexture("normal", "normal.png"), good, "NormalMap");
    fixture.connectToProperty(fixture.addTexture("albedo", "albedo.png"), good, "DiffuseColor");
    fixture.connectToProperty(fixture.addTexture("base", "base.png"), good, "3dsMax|main|base_color_map");
    Loaded loaded(fixture);
    const QList<Material*> materials = loaded.scene->materials();
    ASSERT_EQ(materials.size(), 3);
    EXPECT_EQ(materials[0]->errors(), (QList<QString>{"DiffuseColor: more than one FbxTexture object found",
                                                      "Bump: unsupported FbxLayeredTexture"}));
    EXPECT_EQ(materials[0]->textureCount(), 0);
    EXPECT_EQ(materials[1]->errors(), QList<QString>{"DiffuseColor: unsupported FbxLayeredTexture"});
    EXPECT_EQ(materials[1]->textureCount(), 0);
    EXPECT_FALSE(materials[2]->hasErrors());
    EXPECT_EQ(materials[2]->originalTextureTypes(),
              (QList<QString>{"3dsMax|main|base_color_map", "DiffuseColor", "NormalMap"}));
    EXPECT_EQ(materials[2]->textureByOriginalType(QStringLiteral("DiffuseColor"))->fileName(true),
              QStringLiteral("albedo.png"));
    EXPECT_EQ(materials[2]->description(), QStringLiteral("Shading model: lambert"));
    EXPECT_EQ(materials[2]->logPrefix(), QStringLiteral("model.fbx: Material 'Good': "));
    // The textures of Good come from the scene's own list.
    for (Texture* texture : materials[2]->textures())
        EXPECT_TRUE(loaded.scene->textures().contains(texture));
    EXPECT_TRUE(loaded.scene->warnings().isEmpty());
}

// Uses a stored model whose material is described by a shader implementation instead of a shading
// model. The channels are then named by their path, as in Maya|DiffuseTexture. Unlike the broken
// materials of the previous test, this one keeps its diffuse texture although another channel has
// an error.
TEST(SceneFbxTest, ShaderImplementationBindsTexturesByPath)
{
    TestProject project;
    TestModelFile file(&project);
    ASSERT_TRUE(file.load(TestPaths::sourceDir() + QStringLiteral("/scene/fbx/tests/data/shader_binding.fbx")));
    const QList<Material*> materials = file.scene()->materials();
    ASSERT_EQ(materials.size(), 1);
    Material* shaded = materials.first();
    EXPECT_EQ(shaded->description(), QStringLiteral("Implementation: HLSL 5.0, DirectX 11 (Maya)"));
    EXPECT_EQ(shaded->originalTextureTypes(), QList<QString>{"Maya|DiffuseTexture"});
    EXPECT_EQ(shaded->textures().first()->originalFileName(), QStringLiteral("C:/art/diffuse.png"));
    EXPECT_EQ(shaded->errors(), QList<QString>{"Maya|NormalTexture: unsupported FbxLayeredTexture"});
    const QList<Texture*> textures = file.scene()->textures();
    ASSERT_EQ(textures.size(), 3);
    EXPECT_EQ(textures[2]->errors(), (QList<QString>{"uv scale factors != 1 not supported", "uv cropping not supported",
                                                     "uv swapping not supported"}));
}

// A type mapping ties an original channel name to a type name. The test covers looking textures up
// by type name, the limits of removing a texture, and adding a custom texture and taking it away
// again.
TEST(SceneFbxTest, MaterialTypeMappingsAndCustomTextures)
{
    FbxFixture fixture;
    const qint64 material = fixture.addMaterial("M");
    fixture.connectToProperty(fixture.addTexture("albedo", "albedo.png"), material, "DiffuseColor");
    fixture.connectToProperty(fixture.addTexture("normal", "normal.png"), material, "NormalMap");
    Loaded loaded(fixture);
    Material* m = loaded.scene->materials().first();
    Texture* albedo = m->textureByOriginalType(QStringLiteral("DiffuseColor"));
    TestTypeMapping* diffuse = loaded.project.addMapping(QStringLiteral("DiffuseColor"), QStringLiteral("albedo"));
    // The material has no Specular texture, so this mapping leads nowhere. It comes before the
    // NormalMap one of the same name to show that the first match decides the lookup, while the
    // type is still listed for both.
    TestTypeMapping* emptyFirst = loaded.project.addMapping(QStringLiteral("Specular"), QStringLiteral("normal"));
    TestTypeMapping* normal = loaded.project.addMapping(QStringLiteral("NormalMap"), QStringLiteral("normal"));
    m->setTypeMappings({diffuse, emptyFirst, normal});
    EXPECT_EQ(m->textureTypes(), (QList<QString>{"albedo", "normal", "normal"}));
    EXPECT_EQ(m->texture(QStringLiteral("albedo")), albedo);
    // The first mapping named "normal" has no texture; the later one is not tried.
    EXPECT_EQ(m->texture(QStringLiteral("normal")), nullptr);
    EXPECT_EQ(m->texture(QStringLiteral("height")), nullptr);

    try {
        // A texture that came with the model file cannot be removed. An unknown channel, tried
        // below, gives the same kind of message.
        m->removeTexture(QStringLiteral("DiffuseColor"));
        FAIL() << "no Error";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Cannot remove texture DiffuseColor from material M"));
    }
    EXPECT_EQ(thrownMessage([&] { m->removeTexture(QStringLiteral("Height")); }),
              QStringLiteral("Cannot remove texture Height from material M"));

    // Allocated with new because the scene takes the texture over and deletes it.
    auto* custom = new FakeTexture(loaded.scene, QStringLiteral("default"), QStringLiteral("/custom/ao.png"));
    const int mappingsBefore = loaded.project.mappingCount();
    // A channel without a mapping gets a new one, created in the project and also added to the
    // material, hence the count one higher.
    m->addTexture(custom, QStringLiteral("Ambient occlusion"));
    EXPECT_EQ(loaded.project.mappingCount(), mappingsBefore + 1);
    EXPECT_TRUE(loaded.scene->textures().contains(custom));
    EXPECT_EQ(m->textureByOriginalType(QStringLiteral("Ambient occlusion")), custom);
    QList<QString> originals;
    // The mappings come back sorted by original type name, not in the order given to
    // setTypeMappings, where Specular stood before NormalMap.
    for (const ITextureTypeMapping* mapping : m->typeMappings())
        originals.append(mapping->originalTypeName());
    EXPECT_EQ(originals, (QList<QString>{"Ambient occlusion", "DiffuseColor", "NormalMap", "Specular"}));
    // Checks that adding the texture leaves no bulk change open.
    EXPECT_EQ(ChangeManager::instance()->bulkDepth(), 0);
    // Removing the custom texture also takes its mapping off the material, which leaves the three
    // from before.
    m->removeTexture(QStringLiteral("Ambient occlusion"));
    EXPECT_EQ(m->textureByOriginalType(QStringLiteral("Ambient occlusion")), nullptr);
    EXPECT_EQ(m->typeMappings().size(), 3);
    // Still listed by the scene, which deletes it.
    EXPECT_TRUE(loaded.scene->textures().contains(custom));
}

// Adding a custom texture without a project must throw and leave both the material and the scene
// as they were. The last check matters doubly here: custom lives on the stack, and a scene that
// had kept it would delete it.
TEST(SceneFbxTest, CustomTextureNeedsAProject)
{
    QTemporaryDir dir;
    FbxFixture fixture;
    fixture.addMaterial("M");
    GraphicsModelFileFbx model(nullptr, nullptr);
    ASSERT_TRUE(model.load(fixture.save(dir.path(), QStringLiteral("m.fbx"))));
    Material* m = model.scene()->materials().first();
    FakeTexture custom(nullptr, QString());
    EXPECT_THROW(m->addTexture(&custom, QStringLiteral("x")), Error);
    EXPECT_EQ(m->textureCount(), 0);
    EXPECT_FALSE(model.scene()->textures().contains(&custom));
}

// A failed load must leave the model in its previous state, with the same scene object and the
// same path. The test also checks the log lines of failed loads and exports, and that saving
// creates missing folders.
TEST(SceneFbxTest, ModelFileLoadFailureKeepsTheLoadedModel)
{
    QTemporaryDir dir;
    FbxFixture fixture;
    fixture.addMaterial("M");
    const QString good = fixture.save(dir.path(), QStringLiteral("robot.fbx"));
    const QString bad = dir.filePath(QStringLiteral("bad.fbx"));
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not an fbx file");
    file.close();

    GraphicsModelFileFbx model(nullptr, nullptr);
    // Nothing is loaded yet, so the file name in the prefix is empty and only the separator
    // remains.
    EXPECT_EQ(model.logPrefix(), QStringLiteral(": "));
    EXPECT_EQ(model.scene(), nullptr);
    ASSERT_TRUE(model.load(good));
    Scene* first = model.scene();
    EXPECT_EQ(model.logPrefix(), QStringLiteral("robot.fbx: "));
    EXPECT_EQ(first->materials().first()->logPrefix(), QStringLiteral("robot.fbx: Material 'M': "));
    EXPECT_EQ(first->parentNode(), &model);
    EXPECT_EQ(first->scene(), first);

    // Starts after the successful load, so it holds only what the two failures write.
    LogCapture log;
    for (const QString& path : {bad, dir.filePath(QStringLiteral("missing.fbx"))}) {
        EXPECT_FALSE(model.load(path));
        EXPECT_EQ(model.scene(), first);
        EXPECT_EQ(model.path(), good);
    }
    // Every line written, not only the expected ones: a failure is reported once.
    const QStringList lines = log.lines();
    ASSERT_EQ(lines.size(), 2);
    for (const QString& line : lines) {
        EXPECT_TRUE(line.contains(QStringLiteral("GraphicsModelFileFbx")));
        EXPECT_TRUE(line.contains(QStringLiteral("Importing FBX file failed (")));
    }
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("): ") + bad));
    // The path has to be filled into the message, not leave its placeholder behind.
    EXPECT_FALSE(lines[0].contains(QStringLiteral("%1")));

    ASSERT_TRUE(model.load(good));
    EXPECT_NE(model.scene(), nullptr);
    const QString saved = dir.filePath(QStringLiteral("new/folder/robot.fbx"));
    EXPECT_TRUE(model.save(saved, false));
    EXPECT_TRUE(QFileInfo(saved).isFile());
    {
        LogCapture exportLog;
        // bad is an ordinary file, so no folder can be made in its place and the export has to
        // fail.
        EXPECT_FALSE(model.save(bad + QStringLiteral("/robot.fbx"), false));
        const QStringList exportLines = exportLog.lines();
        ASSERT_EQ(exportLines.size(), 1);
        EXPECT_TRUE(exportLines[0].contains(QStringLiteral("Exporting FBX file failed (")));
    }
    // A model that was never loaded has nothing to save: the call reports failure and leaves no
    // file behind.
    EXPECT_FALSE(GraphicsModelFileFbx(nullptr, nullptr).save(dir.filePath(QStringLiteral("x.fbx")), false));
    EXPECT_FALSE(QFileInfo(dir.filePath(QStringLiteral("x.fbx"))).exists());
}

// Needs the sample models of Assimp in their system folder; if the file is absent the ASSERT ends
// the test. It covers a model that was not made by the fixture, with 19 meshes that each have one
// UV set and one polygon list.
TEST(SceneFbxTest, SpiderLoadsWithMeshesMaterialsAndTextures)
{
    TestProject project;
    TestModelFile file(&project);
    ASSERT_TRUE(file.load(QStringLiteral("/usr/share/assimp/models/FBX/spider.fbx")));
    Scene* scene = file.scene();
    EXPECT_FALSE(scene->hasErrors());
    EXPECT_FALSE(scene->hasChildErrors());
    EXPECT_EQ(scene->nodes().size(), 19);
    EXPECT_EQ(scene->materials().size(), 4);
    EXPECT_EQ(scene->textures().size(), 4);
    for (SceneNode* node : scene->nodes()) {
        Mesh* mesh = dynamic_cast<Mesh*>(node);
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->uvSets(), QList<QString>{"UVMap"});
        ASSERT_EQ(mesh->polygonLists().size(), 1);
        EXPECT_FALSE(mesh->polygonLists().first()->uvPolygons().isEmpty());
    }
    for (Material* material : scene->materials()) {
        EXPECT_EQ(material->originalTextureTypes(), QList<QString>{"DiffuseColor"});
        EXPECT_TRUE(material->description().startsWith(QStringLiteral("Shading model: ")));
    }
    EXPECT_EQ(scene->materials().first()->textures().first()->fileName(true), QStringLiteral("drkwood2.jpg"));
}

// The two models name their channels after different workflows, metalness and roughness against
// glossiness and specular, and share the other five. The full channel paths are expected in sorted
// order.
TEST(SceneFbxTest, PbrSamplesExposeTheirTextureChannels)
{
    const struct {
        const char* file;
        QList<QString> channels;
    } cases[] = {
        {"maxPbrMaterial_metalRough.fbx",
         {"3dsMax|main|ao_map", "3dsMax|main|base_color_map", "3dsMax|main|emit_color_map", "3dsMax|main|metalness_map",
          "3dsMax|main|norm_map", "3dsMax|main|opacity_map", "3dsMax|main|roughness_map"}},
        {"maxPbrMaterial_specGloss.fbx",
         {"3dsMax|main|ao_map", "3dsMax|main|base_color_map", "3dsMax|main|emit_color_map",
          "3dsMax|main|glossiness_map", "3dsMax|main|norm_map", "3dsMax|main|opacity_map",
          "3dsMax|main|specular_map"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TestProject project;
        TestModelFile file(&project);
        ASSERT_TRUE(file.load(QStringLiteral("/usr/share/assimp/models/FBX/") + QString::fromUtf8(c.file)));
        const QList<Material*> materials = file.scene()->materials();
        ASSERT_EQ(materials.size(), 1);
        EXPECT_EQ(materials.first()->textureCount(), 7);
        EXPECT_EQ(materials.first()->originalTextureTypes(), c.channels);
        EXPECT_FALSE(file.scene()->hasChildErrors());
        Mesh* mesh = dynamic_cast<Mesh*>(file.scene()->nodes().first());
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->polygonLists().size(), 1);
        for (Texture* texture : materials.first()->textures())
            EXPECT_EQ(texture->uvSet(mesh), QStringLiteral("UVChannel_1"));
    }
}

// Follows one image through loading, saving with embedding and loading again. Whether the image
// first comes from inside the model or from a file beside it, the saved model must carry the same
// bytes.
TEST(SceneFbxTest, EmbeddedMediaServeTheTextureAndEmbeddingCarriesTheImage)
{
    // Width and height differ, so swapping them would show in the size checks.
    QImage image(6, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "PNG"));

    // The image arrives embedded in the model, or as a file beside it.
    for (const bool embeddedInInput : {true, false}) {
        SCOPED_TRACE(embeddedInInput ? "embedded in the input" : "file beside the input");
        QTemporaryDir dir;
        FbxFixture fixture;
        const qint64 material = fixture.addMaterial("M");
        const QString beside = dir.filePath(QStringLiteral("albedo.png"));
        qint64 texture = 0;
        if (embeddedInInput) {
            // The path leads to no file, so the image can only come from the video object
            // connected below, which carries the PNG bytes.
            texture = fixture.addTexture("albedo", "C:/gone/albedo.png");
            fixture.connect(fixture.addVideo("C:/gone/albedo.png", png), texture);
        } else {
            QFile file(beside);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // The file is closed when its block ends, which writes out buffered data before the
            // model is loaded.
            file.write(png);
            texture = fixture.addTexture("albedo", beside.toUtf8());
        }
        fixture.connectToProperty(texture, material, "DiffuseColor");
        // Assimp converts only the materials of meshes.
        fixture.addNode("Mesh", 0, fixture.addMesh(quads, {cornerUvs()}, {FbxFixture::materialLayer("AllSame", {0})}),
                        {material});
        TestProject project;
        TestModelFile file(&project);
        ASSERT_TRUE(file.load(fixture.save(dir.path(), QStringLiteral("model.fbx"))));
        Texture* loaded = file.scene()->textures().first();
        EXPECT_TRUE(QFileInfo(loaded->fileName(false)).isFile());
        EXPECT_EQ(loaded->fileName(true), QStringLiteral("albedo.png"));
        EXPECT_EQ(loaded->imageSize(), QSize(6, 3));
        if (embeddedInInput) {
            // The key is still built from the referenced file name, although the image itself
            // comes from the embedded data.
            EXPECT_EQ(loaded->mappingKey(), file.fileName(false) + QStringLiteral(":albedo.png"));
        }

        const QString output = dir.filePath(QStringLiteral("out/model.fbx"));
        ASSERT_TRUE(file.model()->save(output, true));
        // Reads the saved file with Assimp directly, independent of the scene code under test. The
        // importer owns the returned scene, so it has to outlive the pointers taken from it.
        Assimp::Importer importer;
        const aiScene* read = importer.ReadFile(output.toStdString(), 0);
        ASSERT_NE(read, nullptr);
        ASSERT_EQ(read->mNumTextures, 1u);
        const aiTexture* embedded = read->mTextures[0];
        // In Assimp a height of 0 marks a compressed texture, whose width is then its size in
        // bytes. The comparison below depends on that, and also shows that the PNG was not encoded
        // anew.
        ASSERT_EQ(embedded->mHeight, 0u) << "stored as file bytes";
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(embedded->pcData), int(embedded->mWidth)), png);
        // With the source image gone, the image can only come from the new file's own content.
        ASSERT_TRUE(QFile::remove(loaded->fileName(false)));
        TestModelFile again(&project);
        ASSERT_TRUE(again.load(output));
        EXPECT_EQ(again.scene()->textures().first()->imageSize(), QSize(6, 3));
    }
}

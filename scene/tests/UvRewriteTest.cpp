/*
 * Moves UV polygons of FBX models, saves the models and checks the result by reading the files
 * back. A fixture or an installed sample supplies the input, TestModelFile loads it,
 * applyUVTransform() moves single polygons and save() writes them out. Assimp serves as an
 * independent reader for the values, and the project's own reader shows the stored layout and full
 * precision. uvPolygons() works in image orientation while the file stores v the other way up, so
 * comparisons with Assimp flip v to 1 - v.
 */
#include "FbxFixture.h"
#include "FbxGraph.h"
#include "FbxModelFile.h"
#include "LogCapture.h"
#include "Material.h"
#include "Mesh.h"
#include "PolygonList.h"
#include "Scene.h"
#include "TestModelFile.h"
#include "TestProject.h"
#include "Texture.h"
#include "UVTransform.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>
#include <QHash>
#include <QTemporaryDir>
#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <optional>

namespace {

using Layer = FbxFixture::Layer;

// A strip of four quads over ten control points; neighbouring quads share two control points.
const QList<QList<int>> strip{{0, 1, 3, 2}, {2, 3, 5, 4}, {4, 5, 7, 6}, {6, 7, 9, 8}};

// Places the points in two columns and five rows: point 5 is column 1, row 2, at (0.14, 0.26). No
// two points share a UV, so a mixed-up index shows in the values.
QPointF controlPointUv(int c)
{
    return QPointF(0.05 + 0.09 * (c % 2), 0.1 + 0.08 * (c / 2));
}

// Lays the UVs out flat as an FBX values array does: point c has u at 2c and v at 2c + 1, 20
// numbers in all.
QList<double> perControlPoint()
{
    QList<double> values;
    for (int c = 0; c < 10; ++c)
        values << controlPointUv(c).x() << controlPointUv(c).y();
    return values;
}

// Lists the 16 corners in polygon order, starting 0, 1, 3, 2, 2, 3, 5, 4. As point c also has UV
// entry c, the same list serves as an index array.
QList<int> cornerControlPoints()
{
    QList<int> corners;
    for (const QList<int>& polygon : strip)
        corners += polygon;
    return corners;
}


// Takes and returns a UV as stored in the file. The transform works in image orientation, so v is
// flipped before and after it: (0.05, 0.1) under "shift" goes to (0.05, 0.9), then (0.275, 0.575),
// and back to (0.275, 0.425). Without a transform the point comes back untouched.
QPointF expectedUv(const QPointF& original, const std::optional<UVTransform>& transform)
{
    if (!transform)
        return original;
    const QPointF moved = transform->map(QPointF(original.x(), 1.0 - original.y()));
    return QPointF(moved.x(), 1.0 - moved.y());
}

// Searches depth first and tests the node itself before its children, so the first of several
// nodes with the same name wins. Returns null if none matches; the start node must not be null.
const aiNode* findNode(const aiNode* node, const char* name)
{
    if (std::strcmp(node->mName.C_Str(), name) == 0)
        return node;
    for (unsigned i = 0; i < node->mNumChildren; ++i)
        if (const aiNode* found = findNode(node->mChildren[i], name))
            return found;
    return nullptr;
}

// Assimp's meshes of the node, by material name; their vertices are the corners of that
// material's polygons in polygon order.
QHash<QString, const aiMesh*> assimpMeshesByMaterial(const aiScene* scene, const char* nodeName)
{
    // An unknown node gives an empty hash. Two meshes with the same material would leave just the
    // later one, which is why callers check the size. The pointers belong to the scene and end
    // with its importer.
    QHash<QString, const aiMesh*> result;
    const aiNode* node = findNode(scene->mRootNode, nodeName);
    if (!node)
        return result;
    for (unsigned i = 0; i < node->mNumMeshes; ++i) {
        const aiMesh* mesh = scene->mMeshes[node->mMeshes[i]];
        result.insert(QString::fromUtf8(scene->mMaterials[mesh->mMaterialIndex]->GetName().C_Str()), mesh);
    }
    return result;
}

// The two transforms send each point of the strip to places far apart, so a corner moved by the
// other list's transform cannot pass the tolerance.
const UVTransform rotate90(0.5, 0.0, 0.25, 0.25, 90, QPoint());
const UVTransform shift(0.25, 0.125, 0.5, 0.5, 0, QPoint());

} // namespace

TEST(UvRewriteTest, SharedEntriesSeparateAcrossMaterialsAndReadBackInAssimp)
{
    // Polygons 0 and 1 share points 2 and 3 but belong to different materials. Moving the two
    // lists differently therefore needs two values where the input stores one, and the writer has
    // to split them.
    const QList<int> corners = cornerControlPoints();
    QList<int> pointIndices;
    for (int c : corners)
        pointIndices.append(c);
    // One UV pair per corner, 16 in all. Nothing is shared here, so two different transforms can
    // be written in place.
    QList<double> perCorner;
    for (int c : corners)
        perCorner << controlPointUv(c).x() << controlPointUv(c).y();
    const struct {
        const char* label;
        Layer layer;
        // Transforms of the lists of materials M0 (polygons 0, 2) and M1 (polygons 1, 3).
        std::optional<UVTransform> first;
        // No value means that the list is not moved at all. Its corners must keep their UVs even
        // where the other list moves the same entries.
        std::optional<UVTransform> second;
        // True where corners sharing an entry move alike, or where none is shared, so mapping,
        // reference and counts survive. False where an entry must split, which turns the element
        // into an indexed one per polygon corner.
        bool topologyKept;
    } cases[] = {
        {"shared indexed entries, two transforms", {"uv", "ByPolygonVertex", "IndexToDirect", perControlPoint(), pointIndices},
         rotate90, shift, false},
        {"shared indexed entries, one list unmoved",
         {"uv", "ByPolygonVertex", "IndexToDirect", perControlPoint(), pointIndices}, rotate90, std::nullopt, false},
        {"shared indexed entries, same transform",
         {"uv", "ByPolygonVertex", "IndexToDirect", perControlPoint(), pointIndices}, shift, shift, true},
        {"per control point, two transforms", {"uv", "ByVertice", "Direct", perControlPoint(), {}, true, false},
         shift, rotate90, false},
        {"per control point indexed, two transforms",
         {"uv", "ByVertice", "IndexToDirect", perControlPoint(), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}, shift, rotate90, false},
        {"per control point, same transform", {"uv", "ByVertice", "Direct", perControlPoint(), {}, true, false},
         rotate90, rotate90, true},
        {"per corner, two transforms", {"uv", "ByPolygonVertex", "Direct", perCorner, {}, true, false}, rotate90, shift,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir dir;
        FbxFixture fixture;
        const qint64 m0 = fixture.addMaterial("M0");
        const qint64 m1 = fixture.addMaterial("M1");
        // The material indices alternate by polygon, so neighbouring quads always fall into
        // different lists.
        fixture.addNode("Strip", 0, fixture.addMesh(strip, {c.layer}, {FbxFixture::materialLayer("ByPolygon", {0, 1, 0, 1})}),
                        {m0, m1});
        TestProject project;
        TestModelFile file(&project);
        ASSERT_TRUE(file.load(fixture.save(dir.path(), QStringLiteral("in.fbx"))));
        Mesh* mesh = dynamic_cast<Mesh*>(file.scene()->nodes().first());
        ASSERT_EQ(mesh->polygonLists().size(), 2);
        const std::optional<UVTransform> transforms[] = {c.first, c.second};
        // A row counts the polygons within one list, not within the mesh: row 1 of list 1 is
        // polygon 3 of the strip.
        for (int list = 0; list < 2; ++list)
            if (transforms[list])
                for (int row = 0; row < 2; ++row)
                    mesh->polygonLists()[list]->applyUVTransform(row, *transforms[list]);
        // The folder "out" does not exist in the fresh temporary directory, so save() has to
        // create it.
        const QString output = dir.filePath(QStringLiteral("out/strip.fbx"));
        // Started just before the save, so that messages from loading do not count.
        LogCapture log;
        ASSERT_TRUE(file.model()->save(output, false));
        // The change of layout is logged once, and only for an element stored per control point.
        // An element already stored per corner can gain entries without a message.
        EXPECT_EQ(log.linesWith(QStringLiteral("stored per polygon corner")).size(),
                  c.layer.mapping == "ByVertice" && !c.topologyKept ? 1 : 0);

        Assimp::Importer importer;
        // With no post-processing flags Assimp does not join vertices, so two quads stay 8
        // vertices in corner order and can be compared by position.
        const aiScene* scene = importer.ReadFile(output.toStdString(), 0);
        ASSERT_NE(scene, nullptr) << importer.GetErrorString();
        const QHash<QString, const aiMesh*> meshes = assimpMeshesByMaterial(scene, "Strip");
        ASSERT_EQ(meshes.size(), 2);
        for (int material = 0; material < 2; ++material) {
            const aiMesh* out = meshes.value(QStringLiteral("M%1").arg(material));
            ASSERT_NE(out, nullptr);
            ASSERT_TRUE(out->HasTextureCoords(0));
            ASSERT_EQ(out->mNumVertices, 8u);
            // Runs on across both polygons, because the mesh holds the corners of its material's
            // polygons one after the other.
            unsigned vertex = 0;
            // Material 0 covers polygons 0 and 2, material 1 covers 1 and 3.
            for (int polygon = material; polygon < 4; polygon += 2) {
                for (int cp : strip[polygon]) {
                    const QPointF expected = expectedUv(controlPointUv(cp), transforms[material]);
                    // Assimp's default build holds coordinates as floats, hence the wider
                    // tolerance than in the tests that read back doubles.
                    EXPECT_NEAR(out->mTextureCoords[0][vertex].x, expected.x(), 1e-6) << polygon << " " << cp;
                    EXPECT_NEAR(out->mTextureCoords[0][vertex].y, expected.y(), 1e-6) << polygon << " " << cp;
                    ++vertex;
                }
            }
        }

        // Assimp expands indices while importing, so the stored layout is visible only through the
        // project's own reader.
        FbxModelFile reread;
        ASSERT_TRUE(reread.load(output));
        const FbxGraphObject* geometry = reread.graph()->objectsOf({FbxGraphObject::Mesh}).first();
        const FbxMeshLayer* element = reread.graph()->mesh(geometry)->uvElement(0);
        if (c.topologyKept) {
            EXPECT_EQ(element->mapping(), FbxMeshLayer::mappingFromName(c.layer.mapping));
            EXPECT_EQ(element->indices().size(), c.layer.hasIndices ? c.layer.indices.size() : 0);
            // The values array holds two numbers per entry: 20 values make 10 entries per control
            // point, 32 make 16 per corner.
            EXPECT_EQ(element->directCount(), c.layer.values.size() / 2);
        } else {
            EXPECT_EQ(element->mapping(), FbxMeshLayer::ByPolygonVertex);
            EXPECT_EQ(element->reference(), FbxMeshLayer::IndexToDirect);
            // One index for each corner, four quads of four. The number of direct entries is left
            // open, since it depends on how the writer shares them.
            EXPECT_EQ(element->indices().size(), 16);
        }
    }
}

TEST(UvRewriteTest, LayoutRecordsWithoutValuesAreWrittenAnew)
{
    // An ASCII model whose per-control-point UV element has an empty reference record and an
    // empty index record; moving its two materials apart must still write a readable layout.
    QTemporaryDir dir;
    FbxFixture fixture;
    const qint64 m0 = fixture.addMaterial("M0");
    const qint64 m1 = fixture.addMaterial("M1");
    fixture.addNode("Strip", 0,
                    fixture.addMesh(strip, {{"uv", "ByVertice", "Direct", perControlPoint(), {}, true, false}},
                                    {FbxFixture::materialLayer("ByPolygon", {0, 1, 0, 1})}),
                    {m0, m1});
    QByteArray text = fixture.text();
    // Makes sure that the replacement below hits the UV element alone; a second match would damage
    // another layer as well.
    ASSERT_EQ(text.count("ReferenceInformationType: \"Direct\""), 1);
    // Leaves the reference record without a value and adds an index record without one, so the
    // writer finds both records present but has no value in them to overwrite.
    text.replace("ReferenceInformationType: \"Direct\"", "ReferenceInformationType:\n\t\t\tUVIndex:");
    TestProject project;
    TestModelFile file(&project);
    ASSERT_TRUE(file.load(FbxFixture::saveText(dir.path(), QStringLiteral("in.fbx"), text)));
    Mesh* mesh = dynamic_cast<Mesh*>(file.scene()->nodes().first());
    ASSERT_EQ(mesh->polygonLists().size(), 2);
    const UVTransform* transforms[] = {&shift, &rotate90};
    // Both sides of this comparison come from uvPolygons(), so everything stays in image
    // orientation and v is not flipped.
    QList<QList<QPolygonF>> expected;
    for (int list = 0; list < 2; ++list) {
        // Taken before the transforms are applied, because uvPolygons() afterwards already returns
        // the moved points.
        expected.append(mesh->polygonLists()[list]->uvPolygons());
        for (int row = 0; row < 2; ++row) {
            mesh->polygonLists()[list]->applyUVTransform(row, *transforms[list]);
            for (QPointF& point : expected[list][row])
                point = transforms[list]->map(point);
        }
    }
    const QString output = dir.filePath(QStringLiteral("out.fbx"));
    ASSERT_TRUE(file.model()->save(output, false));

    TestModelFile reread(&project);
    ASSERT_TRUE(reread.load(output));
    const Mesh* saved = dynamic_cast<Mesh*>(reread.scene()->nodes().first());
    // A layout the reader cannot make sense of would show up as an error on the mesh, which says
    // more than differing points.
    EXPECT_TRUE(saved->errors().isEmpty()) << saved->errors().join(QStringLiteral("; ")).toStdString();
    ASSERT_EQ(saved->polygonLists().size(), 2);
    for (int list = 0; list < 2; ++list) {
        const QList<QPolygonF> polygons = saved->polygonLists()[list]->uvPolygons();
        ASSERT_EQ(polygons.size(), 2);
        for (int row = 0; row < 2; ++row) {
            ASSERT_EQ(polygons[row].size(), 4);
            for (int k = 0; k < 4; ++k) {
                // Written and read back as doubles, the values agree far more closely than through
                // Assimp.
                EXPECT_NEAR(polygons[row][k].x(), expected[list][row][k].x(), 1e-12);
                EXPECT_NEAR(polygons[row][k].y(), expected[list][row][k].y(), 1e-12);
            }
        }
    }
}

TEST(UvRewriteTest, OneTransformPerCornerUntilSaved)
{
    QTemporaryDir dir;
    FbxFixture fixture;
    const qint64 m0 = fixture.addMaterial("M0");
    QList<int> indices = cornerControlPoints();
    fixture.addNode("Strip", 0,
                    fixture.addMesh(strip, {{"uv", "ByPolygonVertex", "IndexToDirect", perControlPoint(), indices}},
                                    {FbxFixture::materialLayer("AllSame", {0})}),
                    {m0});
    TestProject project;
    TestModelFile file(&project);
    ASSERT_TRUE(file.load(fixture.save(dir.path(), QStringLiteral("in.fbx"))));
    PolygonList* list = dynamic_cast<Mesh*>(file.scene()->nodes().first())->polygonLists().first();
    // A copy of the unmoved polygons; each expectation below is computed from it.
    const QList<QPolygonF> original = list->uvPolygons();
    LogCapture log;
    // The second transform for a polygon that has not been saved since its first move is dropped
    // with a log message, so the polygon stays where "shift" put it. Adding the two up would move
    // its corners twice.
    list->applyUVTransform(1, shift);
    list->applyUVTransform(1, rotate90);
    EXPECT_EQ(log.linesWith(QStringLiteral("already moved")).size(), 1);
    EXPECT_EQ(list->uvPolygons()[1][0], shift.map(original[1][0]));
    // Polygon 0 shares points 2 and 3 with the moved polygon and must still read its old UVs, even
    // before the file is written.
    EXPECT_EQ(list->uvPolygons()[0], original[0]);
    // Valid rows are 0 to 3, so 4 is the first one out of range and throws instead of being
    // ignored.
    EXPECT_ANY_THROW(list->applyUVTransform(4, shift));
    // Saving makes the moved UVs the new base and clears the mark that blocked another move.
    ASSERT_TRUE(file.model()->save(dir.filePath(QStringLiteral("first.fbx")), false));
    // After saving, the moved polygon can move again, from where it is now.
    list->applyUVTransform(1, rotate90);
    EXPECT_EQ(list->uvPolygons()[1][0], rotate90.map(shift.map(original[1][0])));
    // Saving the same model again shows that a layout rewritten by the first save can be rewritten
    // once more.
    ASSERT_TRUE(file.model()->save(dir.filePath(QStringLiteral("second.fbx")), false));

    TestModelFile reread(&project);
    ASSERT_TRUE(reread.load(dir.filePath(QStringLiteral("second.fbx"))));
    const QList<QPolygonF> saved = dynamic_cast<Mesh*>(reread.scene()->nodes().first())->polygonLists().first()->uvPolygons();
    ASSERT_EQ(saved.size(), 4);
    for (int row = 0; row < 4; ++row) {
        ASSERT_EQ(saved[row].size(), 4);
        for (int k = 0; k < 4; ++k) {
            // The order matters: "shift" was saved first and "rotate90" then applied to its
            // result. The other three rows must equal the original after two saves.
            const QPointF expected = row == 1 ? rotate90.map(shift.map(original[1][k])) : original[row][k];
            EXPECT_NEAR(saved[row][k].x(), expected.x(), 1e-12);
            EXPECT_NEAR(saved[row][k].y(), expected.y(), 1e-12);
        }
    }
}

TEST(UvRewriteTest, SpiderWithATransformPerPolygonReadsBackInAssimp)
{
    // Needs the Assimp sample models installed at this path. Without them the test fails at
    // loading and is not skipped.
    const QString input = QStringLiteral("/usr/share/assimp/models/FBX/spider.fbx");
    QTemporaryDir dir;
    TestProject project;
    TestModelFile file(&project);
    ASSERT_TRUE(file.load(input));
    // Offsets repeat after 3 and 5 rows and rotations after 4, so the combination repeats only
    // after 60 rows and a transform given to a wrong row shows. Row 7 gets the offset (0.125,
    // 0.125) and 270 degrees.
    auto transformOf = [](int row) {
        return UVTransform(0.125 * (row % 3), 0.0625 * (row % 5), 0.5, 0.25, 90 * (row % 4), QPoint());
    };
    QHash<QString, QList<QPolygonF>> expected;
    for (SceneNode* node : file.scene()->nodes()) {
        Mesh* mesh = dynamic_cast<Mesh*>(node);
        // Taking the first list alone covers the mesh as long as it has one material. The later
        // checks for one Assimp mesh per node and for equal vertex counts would expose a second
        // list.
        PolygonList* list = mesh->polygonLists().first();
        // Copied before the loop moves anything, since each transform must be applied to the
        // original points.
        QList<QPolygonF> polygons = list->uvPolygons();
        for (int row = 0; row < polygons.size(); ++row) {
            list->applyUVTransform(row, transformOf(row));
            for (QPointF& p : polygons[row]) {
                p = transformOf(row).map(p);
                // Flipped to the file's orientation after the transform, because Assimp reports v
                // as stored.
                p.setY(1.0 - p.y());
            }
        }
        // Keyed by name, the only link between the project's meshes and Assimp's nodes.
        expected.insert(mesh->name(), polygons);
    }
    const QString output = dir.filePath(QStringLiteral("spider.fbx"));
    ASSERT_TRUE(file.model()->save(output, false));

    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(output.toStdString(), 0);
    ASSERT_NE(scene, nullptr) << importer.GetErrorString();
    int checkedMeshes = 0;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const aiNode* node = findNode(scene->mRootNode, it.key().toUtf8().constData());
        ASSERT_NE(node, nullptr) << it.key().toStdString();
        ASSERT_EQ(node->mNumMeshes, 1u);
        const aiMesh* mesh = scene->mMeshes[node->mMeshes[0]];
        unsigned vertex = 0;
        for (const QPolygonF& polygon : it.value()) {
            for (const QPointF& p : polygon) {
                // Stops before the read below can pass the end of the vertex array.
                ASSERT_LT(vertex, mesh->mNumVertices);
                EXPECT_NEAR(mesh->mTextureCoords[0][vertex].x, p.x(), 1e-5);
                EXPECT_NEAR(mesh->mTextureCoords[0][vertex].y, p.y(), 1e-5);
                ++vertex;
            }
        }
        // Matching counts prove that no corner was lost or added, which the loop over the expected
        // points alone would not notice.
        EXPECT_EQ(vertex, mesh->mNumVertices);
        ++checkedMeshes;
    }
    // Guards against a pass with nothing compared, and against meshes of equal name replacing each
    // other in the hash.
    EXPECT_EQ(checkedMeshes, 19);
}

TEST(UvRewriteTest, RepointedTexturesAreRelativeToTheFolderSavedTo)
{
    QTemporaryDir dir;
    FbxFixture fixture;
    const qint64 material = fixture.addMaterial("M");
    // Connected to the diffuse colour, so that Assimp lists the texture under its diffuse type
    // further down.
    fixture.connectToProperty(fixture.addTexture("albedo", "albedo.png"), material, "DiffuseColor");
    fixture.addNode("Strip", 0,
                    fixture.addMesh(strip, {{"uv", "ByVertice", "Direct", perControlPoint(), {}, true, false}},
                                    {FbxFixture::materialLayer("AllSame", {0})}),
                    {material});
    TestProject project;
    TestModelFile file(&project);
    // The input lies in source/models and the output goes to output, so a path made relative to
    // the folder loaded from would differ.
    ASSERT_TRUE(file.load(fixture.save(dir.filePath(QStringLiteral("source/models")), QStringLiteral("in.fbx"))));
    Texture* texture = file.scene()->textures().first();
    const QString packed = dir.filePath(QStringLiteral("output/textures/000-albedo.png"));
    // The path is absolute, and the test never creates the image: saving has to work from the path
    // alone.
    texture->setFileName(packed);
    const QString output = dir.filePath(QStringLiteral("output/in.fbx"));
    ASSERT_TRUE(file.model()->save(output, false));

    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(output.toStdString(), 0);
    ASSERT_NE(scene, nullptr) << importer.GetErrorString();
    aiString path;
    ASSERT_EQ(scene->mMaterials[0]->GetTexture(aiTextureType_DIFFUSE, 0, &path), AI_SUCCESS);
    // Relative to the folder of the saved file, output/textures/000-albedo.png becomes
    // textures/000-albedo.png.
    EXPECT_STREQ(path.C_Str(), "textures/000-albedo.png");
    FbxModelFile reread;
    ASSERT_TRUE(reread.load(output));
    const FbxGraphObject* saved = reread.graph()->objectsOf({FbxGraphObject::FileTexture}).first();
    // The record FileName keeps the full path, beside the relative one that Assimp returned.
    EXPECT_EQ(saved->record()->child("FileName")->value(0)->toBytes(), packed.toUtf8());
}

TEST(UvRewriteTest, EverySampleMovesExactlyItsPackedCorners)
{
    // A shift in image orientation moves the stored v the other way. Assimp reads input and
    // output: the packed corners must have moved by the shift and every other corner not at all.
    const UVTransform shiftAll(0.25, 0.5, 1.0, 1.0, 0, QPoint());
    // Stored v is 1 minus image v, so adding 0.5 in the image subtracts 0.5 in the file. With
    // scale 1 and no rotation, all packed corners change by this same amount.
    const QPointF storedShift(0.25, -0.5);
    QDirIterator samples(QStringLiteral("/usr/share/assimp/models/FBX"), {QStringLiteral("*.fbx"), QStringLiteral("*.FBX")},
                         QDir::Files, QDirIterator::Subdirectories);
    int rewritten = 0;
    QSet<QString> folders;
    while (samples.hasNext()) {
        const QString path = samples.next();
        SCOPED_TRACE(path.toStdString());
        TestProject project;
        TestModelFile file(&project);
        // Declared in the loop body so that the input scene, which the importer owns, lives until
        // it has been compared with the output.
        Assimp::Importer inputImporter;
        const aiScene* input = inputImporter.ReadFile(path.toStdString(), 0);
        // A sample that either reader cannot open gives nothing to compare and is passed over. The
        // minimum counts at the end keep this from hiding a general failure.
        if (!file.load(path) || !input)
            continue;
        // Counts the corners of all lists; exactly this many must turn up shifted in the output.
        int packedCorners = 0;
        for (SceneNode* node : file.scene()->nodes()) {
            for (PolygonList* list : dynamic_cast<Mesh*>(node)->polygonLists()) {
                for (int row = 0; row < list->uvPolygons().size(); ++row) {
                    packedCorners += int(list->uvPolygons()[row].size());
                    list->applyUVTransform(row, shiftAll);
                }
            }
        }
        QTemporaryDir dir;
        const QString output = dir.filePath(QStringLiteral("out.fbx"));
        ASSERT_TRUE(file.model()->save(output, false));
        Assimp::Importer outputImporter;
        const aiScene* result = outputImporter.ReadFile(output.toStdString(), 0);
        ASSERT_NE(result, nullptr);
        // Meshes and vertices are paired by position below, which only makes sense while saving
        // keeps their number.
        ASSERT_EQ(result->mNumMeshes, input->mNumMeshes);
        int moved = 0;
        int wrong = 0;
        for (unsigned m = 0; m < input->mNumMeshes; ++m) {
            const aiMesh* before = input->mMeshes[m];
            const aiMesh* after = result->mMeshes[m];
            ASSERT_EQ(after->mNumVertices, before->mNumVertices);
            // A mesh without UVs has nothing to move, and its coordinate pointer is null.
            if (!before->mTextureCoords[0])
                continue;
            ASSERT_NE(after->mTextureCoords[0], nullptr);
            for (unsigned v = 0; v < before->mNumVertices; ++v) {
                const QPointF delta(after->mTextureCoords[0][v].x - before->mTextureCoords[0][v].x,
                                    after->mTextureCoords[0][v].y - before->mTextureCoords[0][v].y);
                // A corner must sit at the shift or at zero. The two lie 0.75 apart in this
                // measure, so the tolerance of 1e-4 cannot confuse them, and anything else counts
                // as wrong.
                if ((delta - storedShift).manhattanLength() < 1e-4)
                    ++moved;
                else if (delta.manhattanLength() > 1e-4)
                    ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0);
        // Catches what the check above lets through: a packed corner left in place, or an unpacked
        // one moved by the full shift.
        EXPECT_EQ(moved, packedCorners);
        // Samples with no packed corners pass trivially, so they do not count towards the minimum.
        if (packedCorners > 0) {
            ++rewritten;
            folders.insert(QFileInfo(path).absolutePath());
        }
    }
    // Without these floors an absent sample folder, or a loader refusing every file, would leave
    // the loop without a single check and the test green.
    EXPECT_GE(rewritten, 10);
    EXPECT_GE(folders.size(), 2) << "samples in subfolders are read too";
}

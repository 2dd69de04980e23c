/*
 * Checks the scene model, the logger's message formatting and the UV transform of a placed sprite,
 * using small fakes in place of loaded files. The model tests build a scene, register materials,
 * textures and nodes in it, then query the links between them. Objects registered in a scene are
 * created with new and left to it, while objects that are only queried sit on the stack. Several
 * tests run a table of cases through one function, and the placement test takes Qt's own painting
 * as its reference.
 */
#include "Error.h"
#include "FakeMaterial.h"
#include "FakeMesh.h"
#include "FakePolygonList.h"
#include "FakeTexture.h"
#include "GLogServer.h"
#include "LogCapture.h"
#include "Logger.h"
#include "PlacementUvTransform.h"
#include "TestScene.h"
#include "UVTransform.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>


TEST(SceneModelTest, ErrorsAndWarningsAreRecordedApart)
{
    // A null message raises the error flag but adds no entry, so hasErrors() and a non-empty
    // errors() list are separate facts.
    TestScene scene;
    scene.addError(QString());
    EXPECT_TRUE(scene.hasErrors());
    EXPECT_TRUE(scene.errors().isEmpty());
    // An empty but non-null message is listed. QString compares null and empty as equal, so the
    // one-entry list built from QString() matches it.
    scene.addError(QLatin1String(""));
    EXPECT_EQ(scene.errors(), QList<QString>{QString()});

    FakeMesh* mesh = new FakeMesh(&scene, QStringLiteral("m"));
    // A warning is kept in its own list and must not turn the mesh into one with errors.
    mesh->addWarning(QStringLiteral("repaired"));
    EXPECT_FALSE(mesh->hasErrors());
    EXPECT_EQ(mesh->warnings(), QList<QString>{QStringLiteral("repaired")});
    scene.appendNode(mesh);
}

TEST(SceneModelTest, ChildErrorsReachTheSceneOnlyThroughUsedMaterials)
{
    TestScene scene;
    auto* used = new FakeMaterial(&scene, QStringLiteral("used"));
    auto* unused = new FakeMaterial(&scene, QStringLiteral("unused"));
    auto* brokenOfUsed = new FakeTexture(&scene, QString());
    auto* brokenOfUnused = new FakeTexture(&scene, QString());
    scene.appendMaterial(used);
    scene.appendMaterial(unused);
    scene.addTexture(brokenOfUsed);
    scene.addTexture(brokenOfUnused);
    auto* mesh = new FakeMesh(&scene, QStringLiteral("m"));
    scene.appendNode(mesh);
    // The broken texture hangs on a material that no mesh uses, so its error stays out of the
    // scene's answer although material and texture are both registered there.
    unused->addTexture(brokenOfUnused, QStringLiteral("DiffuseColor"));
    brokenOfUnused->addError(QStringLiteral("bad"));
    EXPECT_FALSE(scene.hasChildErrors());

    // The list names the used material, but that alone does not link the mesh to it, and an error
    // on a list does not count as a child error of its mesh.
    auto* list = new FakePolygonList(mesh, used, QString(), {});
    mesh->addList(list);
    list->addError(QStringLiteral("list error"));
    EXPECT_FALSE(mesh->hasChildErrors());
    EXPECT_FALSE(scene.hasChildErrors());

    // Only this call ties the material to the mesh. From here the error climbs step by step:
    // texture, material, mesh, scene.
    mesh->addMaterial(used);
    used->addTexture(brokenOfUsed, QStringLiteral("NormalMap"));
    brokenOfUsed->addError(QStringLiteral("bad"));
    EXPECT_TRUE(used->hasChildErrors());
    EXPECT_TRUE(mesh->hasChildErrors());
    EXPECT_TRUE(scene.hasChildErrors());
    EXPECT_FALSE(TestScene().hasChildErrors());
}

TEST(SceneModelTest, NavigationClimbsToTheNearestNodeOfTheKind)
{
    TestScene scene;
    auto* mesh = new FakeMesh(&scene, QStringLiteral("m"));
    scene.appendNode(mesh);
    auto* list = new FakePolygonList(mesh, nullptr, QString(), {});
    mesh->addList(list);
    auto* texture = new FakeTexture(&scene, QString());
    scene.addTexture(texture);
    EXPECT_EQ(list->scene(), &scene);
    EXPECT_EQ(list->mesh(), mesh);
    // The texture hangs directly under the scene, so there is no mesh above it to find. The scene
    // itself has none above it either.
    EXPECT_EQ(texture->mesh(), nullptr);
    EXPECT_EQ(scene.mesh(), nullptr);
    // This scene was built without a parent, so a climb that passes it ends in null instead of
    // failing.
    EXPECT_EQ(list->graphicsModelFile(), nullptr);
    EXPECT_EQ(list->project(), nullptr);
}

TEST(SceneModelTest, TextureUvSetOfAMesh)
{
    TestScene scene;
    FakeMesh twoSets(&scene, QStringLiteral("a"), {QStringLiteral("UVMap"), QStringLiteral("UVChannel_1")});
    FakeMesh noSets(&scene, QStringLiteral("b"));
    // An exact set name wins. The lower-case word "default" and a null name both pick the first
    // set, here "UVMap". An unknown name gives null, and so does "Default", because the comparison
    // is case-sensitive.
    const struct {
        QString name;
        QString expected;
    } cases[] = {
        {QStringLiteral("UVChannel_1"), QStringLiteral("UVChannel_1")},
        {QStringLiteral("default"), QStringLiteral("UVMap")},
        {QString(), QStringLiteral("UVMap")},
        {QStringLiteral("Other"), QString()},
        {QStringLiteral("Default"), QString()},
    };
    for (const auto& c : cases) {
        FakeTexture texture(&scene, c.name);
        EXPECT_EQ(texture.uvSet(&twoSets), c.expected) << c.name.toStdString();
        // Checked apart from the value because QString equality does not tell a null string from
        // an empty one.
        EXPECT_EQ(texture.uvSet(&twoSets).isNull(), c.expected.isNull()) << c.name.toStdString();
        // Without UV sets there is no first one to fall back to, so even "default" gives null.
        EXPECT_TRUE(texture.uvSet(&noSets).isNull()) << c.name.toStdString();
    }
}

TEST(SceneModelTest, PixelPolygonsRoundHalfAwayFromZero)
{
    // On a 4 x 2 image 0.125 * 4 is 0.5 and becomes 1, while -0.125 * 4 is -0.5 and becomes -1.
    // The point (1, 1) becomes (4, 2), one past the last pixel, with no clamping, and the repeated
    // point is kept.
    const QPolygonF uv{QPointF(0.125, 0.25), QPointF(-0.125, 0.75), QPointF(1, 1), QPointF(1, 1)};
    FakePolygonList list(nullptr, nullptr, QString(), {uv, QPolygonF()});
    const QList<QPolygon> pixels = list.toPixelPolygons(QSize(4, 2));
    ASSERT_EQ(pixels.size(), 2);
    EXPECT_EQ(pixels[0], (QPolygon{QPoint(1, 1), QPoint(-1, 2), QPoint(4, 2), QPoint(4, 2)}));
    // An empty polygon keeps its place in the result, so indices still match those of the UV
    // polygons.
    EXPECT_TRUE(pixels[1].isEmpty());
}

TEST(SceneModelTest, PixelPolygonsSaturateValuesBeyondTheIntRange)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Scaled by the image size, 1e12 lies far outside int, where a plain cast would be undefined.
    // The result stops at the int limits, and NaN becomes 0.
    const QPolygonF uv{QPointF(1e12, -1e12), QPointF(nan, 0.5)};
    FakePolygonList list(nullptr, nullptr, QString(), {uv});
    const QList<QPolygon> pixels = list.toPixelPolygons(QSize(4, 2));
    ASSERT_EQ(pixels.size(), 1);
    EXPECT_EQ(pixels[0], (QPolygon{QPoint(std::numeric_limits<int>::max(), std::numeric_limits<int>::min()), QPoint(0, 1)}));
}

TEST(SceneModelTest, UvOverflowFoldsIntoTheCallersMaximum)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Overflow is the distance outside 0..1: -0.25 gives 0.25 and 1.5 gives 0.5, so the first case
    // ends at 0.5. The result tells whether this list overflows, not whether the maximum grew:
    // with a start of 2.0 it is true and 2.0 stays. A NaN coordinate is passed over, which leaves
    // 0.125 from -0.125.
    const struct {
        QPolygonF points;
        double startMax;
        double expectedMax;
        bool expectedResult;
    } cases[] = {
        {{QPointF(-0.25, 0.5), QPointF(1.5, 1.0)}, 0, 0.5, true},
        {{QPointF(0, 0), QPointF(1, 1), QPointF(0.5, 0.5)}, 0.25, 0.25, false},
        {{QPointF(-0.25, 0.5), QPointF(1.5, 1.0)}, 2.0, 2.0, true},
        {{QPointF(nan, 0.5), QPointF(0.5, -0.125)}, 0, 0.125, true},
    };
    for (const auto& c : cases) {
        FakePolygonList list(nullptr, nullptr, QString(), {c.points});
        double maxOverflow = c.startMax;
        EXPECT_EQ(list.uvOverflow(maxOverflow), c.expectedResult);
        // Exact comparison works because these values are binary fractions without rounding error.
        EXPECT_EQ(maxOverflow, c.expectedMax);
    }
}

TEST(SceneModelTest, RemovingFromTheSceneListsDeletesEachObjectOnce)
{
    // Run under AddressSanitizer: a double delete or a leak fails the test.
    auto* scene = new TestScene;
    // Appended twice, the material must still be gone after one removal, with a single delete
    // behind it.
    auto* material = new FakeMaterial(scene, QStringLiteral("m"));
    scene->appendMaterial(material);
    scene->appendMaterial(material);
    scene->removeMaterial(material);
    EXPECT_TRUE(scene->materials().isEmpty());

    // One removal takes out only the first entry of a texture listed twice: {twice, removed,
    // twice, readded} becomes {removed, twice, readded}. The object has to stay alive for its
    // second entry.
    auto* twice = new FakeTexture(scene, QString());
    auto* removed = new FakeTexture(scene, QString());
    auto* readded = new FakeTexture(scene, QString());
    scene->addTexture(twice);
    scene->addTexture(removed);
    scene->addTexture(twice);
    scene->addTexture(readded);
    scene->removeTexture(twice);
    EXPECT_EQ(scene->textures(), (QList<Texture*>{removed, twice, readded}));
    scene->removeTexture(removed);
    // The texture is added again after its removal, so removeTexture() must not destroy the
    // object. The test never deletes "removed" itself, so releasing it is still the scene's task.
    scene->removeTexture(readded);
    scene->addTexture(readded);
    EXPECT_EQ(scene->textures(), (QList<Texture*>{twice, readded}));
    // This texture was never added and lives on the stack. Removing it must change nothing, and
    // deleting it would crash.
    FakeTexture stranger(nullptr, QString());
    scene->removeTexture(&stranger);
    EXPECT_EQ(scene->textures().size(), 2);

    auto* mesh = new FakeMesh(scene, QStringLiteral("a"));
    scene->appendNode(mesh);
    // Null is neither stored nor searched for, so readers of nodes() meet no null entry here.
    scene->appendNode(nullptr);
    scene->removeNode(nullptr);
    EXPECT_EQ(scene->nodes(), QList<SceneNode*>{mesh});
    scene->removeNode(mesh);
    EXPECT_TRUE(scene->nodes().isEmpty());
    // Deleted by hand so that the release of whatever the scene still owns happens inside the
    // test.
    delete scene;
}

TEST(SceneModelTest, FormatMessageFillsMarkersInOnePass)
{
    FakeMesh node(nullptr, QStringLiteral("robot"));
    // Inserted text is not scanned again, so the "%2" inside "50%2 done" survives. A null argument
    // is skipped and the next one takes the lowest marker, which turns "%1 and %2" into "second
    // and %2". An empty non-null argument does fill its marker. A node puts its prefix in front.
    const struct {
        const SceneNode* node;
        QString format;
        QString a1;
        QString a2;
        QString expected;
    } cases[] = {
        {nullptr, QStringLiteral("File not found: %1"), QStringLiteral("a.fbx"), QString(), QStringLiteral("File not found: a.fbx")},
        {nullptr, QStringLiteral("failed (%1): %2"), QStringLiteral("50%2 done"), QStringLiteral("x.fbx"),
         QStringLiteral("failed (50%2 done): x.fbx")},
        {nullptr, QStringLiteral("%1 and %2"), QString(), QStringLiteral("second"), QStringLiteral("second and %2")},
        {&node, QStringLiteral("bad %1"), QLatin1String(""), QString(), QStringLiteral("Mesh 'robot': bad ")},
        {&node, QStringLiteral("plain"), QString(), QString(), QStringLiteral("Mesh 'robot': plain")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Logger::formatMessage(c.node, c.format, c.a1, c.a2), c.expected) << c.format.toStdString();
}

TEST(SceneModelTest, LoggerWritesWarningLinesAndThrowsWithTheMessage)
{
    // The capture has to exist before the first message, since the test reads back both lines.
    LogCapture log;
    FakeMesh node(nullptr, QStringLiteral("robot"));
    Logger::logError(QStringLiteral("GraphicsModelFile"), QStringLiteral("File not found: %1"), QStringLiteral("a.fbx"));
    try {
        // throwError() logs the message as well as throwing it, which accounts for the second
        // captured line. The Error carries no source position: line -1 and an empty file name.
        Logger::throwError(&node, QStringLiteral("broken %1"), QStringLiteral("uv"));
        FAIL() << "no Error thrown";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Mesh 'robot': broken uv"));
        EXPECT_EQ(e.line(), -1);
        EXPECT_TRUE(e.file().isEmpty());
    }
    const QStringList lines = log.lines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("WARN")));
    EXPECT_TRUE(lines[0].contains(QStringLiteral("GraphicsModelFile")));
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("| File not found: a.fbx")));
    // With a node given, the class name of the node stands where logError() takes its source as
    // text.
    EXPECT_TRUE(lines[1].contains(QStringLiteral("FakeMesh")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("| Mesh 'robot': broken uv")));
}

TEST(SceneModelTest, PlacementTransformScalesWithTheSpritesOwnTexture)
{
    // At 90 and 270 degrees the sprite's sides swap: scaleU is its height over the sheet width,
    // 128 / 2048, and scaleV its width over the sheet height, 256 / 1024. The offset is the
    // position over the sheet size, 512 / 2048 and 256 / 1024, whatever the rotation.
    const struct {
        int rotation;
        double scaleU;
        double scaleV;
    } cases[] = {{90, 128.0 / 2048, 256.0 / 1024}, {0, 256.0 / 2048, 128.0 / 1024},
                 {180, 256.0 / 2048, 128.0 / 1024}, {270, 128.0 / 2048, 256.0 / 1024}};
    for (const auto& c : cases) {
        const UVTransform t = uvTransformForPlacement(QPoint(512, 256), c.rotation, QSize(256, 128), QSize(2048, 1024));
        EXPECT_EQ(t.offsetU(), 0.25);
        EXPECT_EQ(t.offsetV(), 0.25);
        EXPECT_EQ(t.scaleU(), c.scaleU) << c.rotation;
        EXPECT_EQ(t.scaleV(), c.scaleV) << c.rotation;
        EXPECT_EQ(t.position(), QPoint(512, 256));
        EXPECT_EQ(t.rotation(), c.rotation);
    }
}

TEST(SceneModelTest, PlacementTransformFindsEveryTexelWhereQtPaintsIt)
{
    // Qt paints the texture turned about its origin by the placement's rotation and moved by its
    // translation; the transformed UV of every texel centre must name the sheet pixel of its colour.
    QImage texture(16, 8, QImage::Format_RGB32);
    // Each texel gets its own colour, up to (240, 224), and full blue keeps it apart from the
    // black background.
    for (int y = 0; y < texture.height(); ++y)
        for (int x = 0; x < texture.width(); ++x)
            texture.setPixel(x, y, qRgb(16 * x, 32 * y, 255));
    const QSize sheetSize(64, 48);
    // Turning about the origin reaches left of and above it: at 180 degrees the image covers x
    // from 4 to 20 and y from 10 to 18. This translation keeps all four rotations inside the
    // sheet.
    const QPoint translation(20, 18);
    for (int rotation : {0, 90, 180, 270}) {
        SCOPED_TRACE(rotation);
        QImage sheet(sheetSize, QImage::Format_RGB32);
        sheet.fill(Qt::black);
        {
            // The inner block ends the painter before the sheet's pixels are read.
            QPainter painter(&sheet);
            painter.translate(translation);
            painter.rotate(rotation);
            painter.drawImage(0, 0, texture);
        }
        const UVTransform t = uvTransformForPlacement(translation, rotation, texture.size(), sheetSize);
        int wrong = 0;
        for (int y = 0; y < texture.height(); ++y) {
            for (int x = 0; x < texture.width(); ++x) {
                // Texel centres lie half a pixel away from the borders, so rounding noise cannot
                // push the floor below into a neighbouring pixel.
                const QPointF uv((x + 0.5) / texture.width(), (y + 0.5) / texture.height());
                const QPointF mapped = t.map(uv);
                // floor() keeps a slightly negative position at -1, outside the sheet, where a
                // plain cast would turn it into pixel 0.
                const QPoint pixel(int(std::floor(mapped.x() * sheetSize.width())),
                                   int(std::floor(mapped.y() * sheetSize.height())));
                if (!sheet.rect().contains(pixel) || sheet.pixel(pixel) != texture.pixel(x, y))
                    ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(SceneModelTest, TransformRotationRule)
{
    // The point (1, 0) is scaled by 0.25, turned and moved by 0.5 in u: 0 degrees gives 0.75, 180
    // gives 0.25, and 90 moves the 0.25 into v. The angles -90 and 270 agree. At 45 only the
    // offset remains.
    const struct {
        int rotation;
        QPointF expected;
    } cases[] = {{90, QPointF(0.5, 0.25)}, {-90, QPointF(0.5 + 0.0, -0.25)}, {270, QPointF(0.5, -0.25)},
                 {45, QPointF(0.5, 0)}, {180, QPointF(0.25, 0)}, {0, QPointF(0.75, 0)}};
    for (const auto& c : cases) {
        const UVTransform t(0.5, 0, 0.25, 0.25, c.rotation, QPoint());
        const QPointF mapped = t.map(QPointF(1, 0));
        EXPECT_DOUBLE_EQ(mapped.x(), c.expected.x()) << c.rotation;
        EXPECT_DOUBLE_EQ(mapped.y(), c.expected.y()) << c.rotation;
    }
    const UVTransform identity;
    EXPECT_EQ(identity.map(QPointF(0.3, 0.7)), QPointF(0.3, 0.7));
}

#include "ExportFixture.h"
#include "JobTestScene.h"

#include <FakeMaterial.h>
#include <FakeMesh.h>
#include <FakePolygonList.h>
#include <FakeTexture.h>
#include <GraphicsModelFileFbx.h>
#include <ImageExtractor.h>
#include <Scene.h>
#include <TestScene.h>
#include <Texture.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

using namespace JobTesting;

namespace {

constexpr int Margin = 16;

// The spider sample with its first two textures named so that their base names clash.
struct WallSample
{
    QTemporaryDir dir;
    SampleModel sample;
    QStringList wallFiles;
    QList<QImage> wallImages;

    bool load()
    {
        if (!sample.load("spider.fbx", dir.filePath("model"), 5))
            return false;
        const QList<Texture*> textures = sample.model()->scene()->textures();
        if (textures.size() < 2)
            return false;
        const QStringList names = {"wall.diffuse.png", "wall.normal.png"};
        for (int i = 0; i < 2; ++i) {
            wallFiles.append(dir.filePath("model/" + names[i]));
            wallImages.append(noiseImage(QSize(128, 96), 40 + quint32(i)));
            if (!wallImages.last().save(wallFiles.last()))
                return false;
            textures[i]->setFileName(wallFiles.last());
        }
        return true;
    }
    const Scene* scene() const { return sample.model()->scene(); }
};

TEST(ImageExtractorTest, ShapesAreCutOutTransparentAroundWithTheMarginInOneFolderPerTexture)
{
    WallSample wall;
    ASSERT_TRUE(wall.load());
    const QString output = wall.dir.filePath("shapes");
    ImageExtractor extractor;
    QList<int> progress;
    QStringList tasks;
    QObject::connect(&extractor, &ImageExtractor::progress, [&](int value) { progress.append(value); });
    QObject::connect(&extractor, &ImageExtractor::currentTask, [&](const QString& task) { tasks.append(task); });

    EXPECT_EQ(extractor.extractShapes(wall.scene(), output), 0);

    const QStringList folders = {"wall.shapes", "wall-2.shapes"};
    for (int t = 0; t < 2; ++t) {
        const QList<PolyShape> shapes = extractor.shapesByTexture().value(wall.wallFiles[t]);
        ASSERT_FALSE(shapes.isEmpty()) << t;
        const QString folder = output + "/" + folders[t];
        QStringList expected;
        for (int i = 0; i < shapes.size(); ++i)
            expected.append(QStringLiteral("%1.png").arg(i, 4, 10, QLatin1Char('0')));
        EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), expected) << folder.toStdString();
        for (const QString& name : expected) {
            const QSize size = QImageReader(folder + "/" + name).size();
            EXPECT_LE(size.width(), 128 + 2 * Margin);
            EXPECT_LE(size.height(), 96 + 2 * Margin);
        }

        // Read back by ImageMagick: the source's pixels where the shape is, transparent elsewhere.
        for (int i = 0; i < qMin(int(shapes.size()), 3); ++i) {
            const QImage image = magickPixels(QStringLiteral("%1/%2.png").arg(folder).arg(i, 4, 10, QLatin1Char('0')));
            ASSERT_FALSE(image.isNull());
            const QRect box = shapes[i].outline().boundingRect();
            const QRect texture(QPoint(0, 0), wall.wallImages[t].size());
            const QRect crop = box.adjusted(-Margin, -Margin, Margin, Margin)
                               & texture.adjusted(-Margin, -Margin, Margin, Margin);
            EXPECT_EQ(image.size(), crop.size());
            int opaque = 0;
            int wrong = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QRgb pixel = image.pixel(x, y);
                    const QPoint source(crop.left() + x, crop.top() + y);
                    if (!box.contains(source) || !texture.contains(source)) {
                        wrong += qAlpha(pixel) != 0;
                        continue;
                    }
                    if (qAlpha(pixel) == 0)
                        continue;
                    ++opaque;
                    wrong += pixel != wall.wallImages[t].pixel(source);
                }
            }
            EXPECT_GT(opaque, 0);
            EXPECT_EQ(wrong, 0);
        }
    }
    ASSERT_FALSE(progress.isEmpty());
    for (int i = 1; i < progress.size(); ++i)
        EXPECT_LE(progress[i - 1], progress[i]);
    EXPECT_LE(progress.last(), 100);
    EXPECT_EQ(progress.size(), tasks.size());
    EXPECT_TRUE(tasks.first().startsWith("Extracting shape 1/"));
}

// Which texels UV polygons reach, found by brute force: samples a quarter texel apart inside each
// polygon and along each edge (a sliver has no inside); inside holds the texels whose centre lies
// inside a polygon.
struct DrawnTexels
{
    QSize size;
    QList<bool> touched;
    QList<bool> inside;

    DrawnTexels(const QList<QPolygonF>& uvPolygons, QSize textureSize)
        : size(textureSize), touched(textureSize.width() * textureSize.height()),
          inside(textureSize.width() * textureSize.height())
    {
        for (const QPolygonF& uv : uvPolygons)
            add(uv);
    }

    void add(const QPolygonF& uv)
    {
        QPolygonF polygon;
        for (const QPointF& p : uv)
            polygon.append(QPointF(p.x() * size.width(), p.y() * size.height()));
        const QRect box = polygon.boundingRect().toAlignedRect() & QRect(QPoint(0, 0), size);
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x) {
                if (polygon.containsPoint(QPointF(x + 0.5, y + 0.5), Qt::OddEvenFill))
                    inside[index(x, y)] = true;
                for (int j = 0; j < 4; ++j)
                    for (int i = 0; i < 4; ++i)
                        if (polygon.containsPoint(QPointF(x + i / 4.0, y + j / 4.0), Qt::OddEvenFill))
                            touched[index(x, y)] = true;
            }
        }
        for (qsizetype k = 0; k < polygon.size(); ++k) {
            const QPointF a = polygon[k];
            const QPointF b = polygon[(k + 1) % polygon.size()];
            const int steps = 1 + int(4 * qMax(qAbs(b.x() - a.x()), qAbs(b.y() - a.y())));
            for (int s = 0; s <= steps; ++s) {
                const QPointF p = a + (b - a) * (double(s) / steps);
                const QPoint texel(int(std::floor(p.x())), int(std::floor(p.y())));
                if (QRect(QPoint(0, 0), size).contains(texel))
                    touched[index(texel.x(), texel.y())] = true;
            }
        }
    }
    // Some touched texel lies at most dx texels away across and dy texels away down.
    bool near(int x, int y, int dx, int dy) const
    {
        for (int j = y - dy; j <= y + dy; ++j)
            for (int i = x - dx; i <= x + dx; ++i)
                if (QRect(QPoint(0, 0), size).contains(i, j) && touched[index(i, j)])
                    return true;
        return false;
    }
    qsizetype index(int x, int y) const { return qsizetype(y) * size.width() + x; }
};

// Texel polygons as UV polygons of a texture of the size.
QList<QPolygonF> uvPolygonsOf(const QList<QPolygonF>& texelPolygons, QSize size)
{
    QList<QPolygonF> uvPolygons;
    for (const QPolygonF& polygon : texelPolygons) {
        QPolygonF uv;
        for (const QPointF& p : polygon)
            uv.append(QPointF(p.x() / size.width(), p.y() / size.height()));
        uvPolygons.append(uv);
    }
    return uvPolygons;
}

// Extracts the shapes of one mesh with the UV polygons over the source texture, checks each
// shape image's size against its crop, and puts the images, read back by ImageMagick, where their
// crops lie in the texture: transparent where no shape image shows a texel.
QImage extractedTexels(const QList<QPolygonF>& uvPolygons, const QImage& source, int expectedShapes)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("regions.png");
    if (!source.save(file))
        return QImage();
    TestScene scene;
    auto* material = new FakeMaterial(&scene, "m");
    scene.appendMaterial(material);
    auto* texture = new FakeTexture(material, "uv", file);
    material->addTexture(texture, "diffuse");
    scene.addTexture(texture);
    auto* mesh = new FakeMesh(&scene, "mesh");
    scene.appendNode(mesh);
    mesh->addMaterial(material);
    mesh->addList(new FakePolygonList(mesh, material, "uv", uvPolygons));

    ImageExtractor extractor;
    EXPECT_EQ(extractor.extractShapes(&scene, dir.filePath("out")), 0);
    const QList<PolyShape> shapes = extractor.shapesByTexture().value(file);
    EXPECT_EQ(shapes.size(), expectedShapes);
    const QRect textureRect(source.rect());
    QImage extracted(source.size(), QImage::Format_ARGB32);
    extracted.fill(Qt::transparent);
    for (int i = 0; i < shapes.size(); ++i) {
        const QString name = QStringLiteral("out/regions.shapes/%1.png").arg(i, 4, 10, QLatin1Char('0'));
        const QImage image = magickPixels(dir.filePath(name));
        EXPECT_FALSE(image.isNull()) << i;
        const QRect box = shapes[i].outline().boundingRect();
        EXPECT_LE(image.width(), box.width() + 2 * Margin) << i;
        EXPECT_LE(image.height(), box.height() + 2 * Margin) << i;
        const QRect crop = ImageExtractor::cropRect(shapes[i], source.size());
        EXPECT_EQ(image.size(), crop.size()) << i;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QPoint texel = crop.topLeft() + QPoint(x, y);
                if (qAlpha(image.pixel(x, y)) != 0 && textureRect.contains(texel))
                    extracted.setPixel(texel, image.pixel(x, y));
            }
        }
    }
    return extracted;
}

TEST(ImageExtractorTest, ShapeImagesShowTheDrawnUvRegionsAndNothingBeyondThem)
{
    // Four separate regions on a 200 x 100 texture: a triangle, a rectangle, a sliver a tenth
    // of a texel thin and a triangle inside one texel.
    const QSize size(200, 100);
    const QList<QPolygonF> uvPolygons = uvPolygonsOf({
        QPolygonF({{20, 10}, {60, 10}, {20, 50}}),
        QPolygonF({{120, 60}, {150, 60}, {150, 80}, {120, 80}}),
        QPolygonF({{80, 20}, {110, 30}, {110, 30.1}}),
        QPolygonF({{170.2, 10.2}, {170.6, 10.2}, {170.4, 10.6}}),
    }, size);
    const QImage extracted = extractedTexels(uvPolygons, noiseImage(size, 7), 4);
    ASSERT_FALSE(extracted.isNull());
    // The merge grows a sliver by a texel of the shorter side, two texels across this texture,
    // and the coverage adds every texel that grown outline touches.
    const DrawnTexels drawn(uvPolygons, size);
    int beyond = 0;
    int missing = 0;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const bool opaque = qAlpha(extracted.pixel(x, y)) != 0;
            beyond += opaque && !drawn.near(x, y, 3, 2);
            missing += drawn.inside[drawn.index(x, y)] && !opaque;
        }
    }
    EXPECT_EQ(beyond, 0);
    EXPECT_EQ(missing, 0);
}

// Strips thinner than a texel, or a texel wide off the texel grid, cover many texels only in
// part and with their centres outside: each such texel is extracted with its colour, as the
// packer copies it. Like the packer, the extractor widens parts thinner than a texel to about a
// texel, so texels up to two away from the strip may show too, none further.
TEST(ImageExtractorTest, EveryTexelAThinStripTouchesIsExtracted)
{
    const QSize size(64, 64);
    const QImage source = noiseImage(size, 11);
    for (const double width : {0.3, 0.5, 1.0}) {
        for (const auto& [name, texels] : stripsInATexture64(width)) {
            SCOPED_TRACE(testing::Message() << name << " strip " << width << " wide");
            const QImage extracted = extractedTexels(uvPolygonsOf({texels}, size), source, 1);
            ASSERT_FALSE(extracted.isNull());
            int touched = 0;
            int beyond = 0;
            for (int y = 0; y < size.height(); ++y) {
                for (int x = 0; x < size.width(); ++x) {
                    // A share below 1e-4 of a texel may come from the UVs' own rounding.
                    if (coveredTexelArea(texels, x, y) >= 1e-4) {
                        ++touched;
                        EXPECT_EQ(extracted.pixel(x, y), source.pixel(x, y)) << "texel " << x << "," << y;
                        continue;
                    }
                    bool near = false;
                    for (int dy = -2; dy <= 2; ++dy)
                        for (int dx = -2; dx <= 2; ++dx)
                            near = near || coveredTexelArea(texels, x + dx, y + dy) > 0;
                    beyond += qAlpha(extracted.pixel(x, y)) != 0 && !near;
                }
            }
            EXPECT_GT(touched, 30);
            EXPECT_EQ(beyond, 0);
        }
    }
}

TEST(ImageExtractorTest, PolygonsWithUvsOffTheMergeGridAreLeftOut)
{
    const QPolygonF square = uvRect(0.25, 0.25, 0.5, 0.5);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const QPolygonF far({{0, 0}, {5000, 0}, {0, 1}});
    const QPolygonF notANumber({{0, 0}, {nan, 0}, {0, 1}});
    TestScene scene;
    auto* material = new FakeMaterial(&scene, "m");
    scene.appendMaterial(material);
    auto* kept = new FakeMesh(&scene, "kept");
    scene.appendNode(kept);
    kept->addList(new FakePolygonList(kept, material, "uv", {far, square, notANumber}));
    auto* dropped = new FakeMesh(&scene, "dropped");
    scene.appendNode(dropped);
    dropped->addList(new FakePolygonList(dropped, material, "uv", {far, notANumber}));

    const ImageExtractor extractor;
    const QList<PolyShape> shapes = extractor.mergeMeshPolygons(kept, material, QSize(64, 32));
    ASSERT_EQ(shapes.size(), 1);
    EXPECT_EQ(shapes.first().outline().boundingRect(), QRect(16, 8, 33, 17));
    EXPECT_TRUE(extractor.mergeMeshPolygons(dropped, material, QSize(64, 32)).isEmpty());
}

TEST(ImageExtractorTest, FoldersAndImagesThatCannotBeWrittenAreCounted)
{
    WallSample wall;
    ASSERT_TRUE(wall.load());
    // A file where the shape folders would go.
    const QString blocker = wall.dir.filePath("blocker");
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    ImageExtractor extractor;
    const int failures = extractor.extractShapes(wall.scene(), blocker);
    int expected = 0;
    for (const Texture* texture : wall.scene()->textures()) {
        const int shapes = int(extractor.shapesByTexture().value(texture->fileName(false)).size());
        if (shapes > 0)
            expected += 1 + shapes;
    }
    EXPECT_GT(expected, 0);
    EXPECT_EQ(failures, expected);
    EXPECT_TRUE(QFileInfo(blocker).isFile());
}

} // namespace

#include "ExportFixture.h"
#include "JobTestScene.h"

#include <GraphicsModelFileFbx.h>
#include <ImageExtractor.h>
#include <Scene.h>
#include <Texture.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
                    // The outline's one-pixel stroke may reach one pixel beyond its box.
                    if (!box.adjusted(-1, -1, 1, 1).contains(source) || !texture.contains(source)) {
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

#include "PreviewTestSupport.h"
#include "TexturePreviewImage.h"

#include <gtest/gtest.h>

namespace {

bool isBackdrop(const QColor& color)
{
    return color == QColor(Qt::white) || color == QColor(Qt::gray);
}

// A rectangle whose edges run through pixel centres of a w x h image area, so a one-pixel pen
// covers whole pixels: corners (x0, y0) and (x1, y1) in pixels of that area.
QPolygonF pixelRectangle(int w, int h, int x0, int y0, int x1, int y1)
{
    auto uv = [w, h](int x, int y) { return QPointF((x + 0.5) / w, (y + 0.5) / h); };
    return QPolygonF({uv(x0, y0), uv(x1, y0), uv(x1, y1), uv(x0, y1)});
}

struct ThumbnailCase
{
    QSize imageSize;
    QSize drawnSize;
};

class Thumbnail : public testing::TestWithParam<ThumbnailCase>
{
};

TEST_P(Thumbnail, imageKeepsItsAspectAtTheTopLeftOverTheCrossHatch)
{
    const ThumbnailCase c = GetParam();
    FakeSceneFixture f;
    FakeMaterial* material = f.addMaterial("m");
    FakeMaterial* other = f.addMaterial("other");
    FakeTexture* texture = f.addTexture(material, "diffuse", f.writeImage("t.png", c.imageSize, Qt::blue));
    FakeMesh* mesh = f.addMesh("mesh");
    const int w = c.drawnSize.width();
    const int h = c.drawnSize.height();
    f.addList(mesh, material, {pixelRectangle(w, h, 20, 30, 100, 110)});
    f.addList(mesh, other, {pixelRectangle(w, h, 40, 40, 60, 60)});

    TexturePreviewImage preview(256);
    preview.renderPreview(material, texture, {mesh});
    EXPECT_FALSE(preview.loadFailed());
    const QImage image = preview.toImage();
    ASSERT_EQ(image.size(), QSize(256, 256));

    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(w - 1, h - 1), QColor(Qt::blue)) << "u = v = 1 reaches the drawn corner";
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::blue));
    int backdrop = 0;
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            if (x < w && y < h)
                continue;
            ASSERT_TRUE(isBackdrop(image.pixelColor(x, y))) << x << ", " << y;
            backdrop += image.pixelColor(x, y) == QColor(Qt::gray);
        }
    }
    if (w * h < 200 * 200) {
        EXPECT_GT(backdrop, 1000) << "the cross-hatch shows";
    }

    EXPECT_EQ(image.pixelColor(60, 30), QColor(Qt::yellow)) << "top edge";
    EXPECT_EQ(image.pixelColor(20, 70), QColor(Qt::yellow)) << "left edge";
    EXPECT_EQ(image.pixelColor(100, 70), QColor(Qt::yellow)) << "right edge";
    EXPECT_EQ(image.pixelColor(60, 70), QColor(Qt::blue)) << "outline only";
    EXPECT_EQ(image.pixelColor(50, 40), QColor(Qt::blue)) << "another material's list is not drawn";
}

INSTANTIATE_TEST_SUITE_P(Sizes, Thumbnail,
                         testing::Values(ThumbnailCase{{512, 256}, {256, 128}}, ThumbnailCase{{256, 512}, {128, 256}},
                                         ThumbnailCase{{300, 300}, {256, 256}}, ThumbnailCase{{1000, 999}, {256, 255}}));

TEST(TexturePreviewImage, failedLoadIsDarkGreyWithLightGreyOutlines)
{
    FakeSceneFixture f;
    FakeMaterial* material = f.addMaterial("m");
    FakeTexture* texture = f.addTexture(material, "diffuse", f.dir.filePath("missing.png"));
    FakeMesh* mesh = f.addMesh("mesh");
    f.addList(mesh, material, {pixelRectangle(256, 256, 20, 30, 100, 110)});

    TexturePreviewImage preview(256);
    preview.renderPreview(material, texture, {mesh});
    EXPECT_TRUE(preview.loadFailed());
    const QImage image = preview.toImage();
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::darkGray));
    EXPECT_EQ(image.pixelColor(255, 255), QColor(Qt::darkGray));
    EXPECT_EQ(image.pixelColor(60, 30), QColor(Qt::lightGray));

    f.addTexture(material, "other", f.writeImage("ok.png", {8, 8}));
    preview.renderPreview(material, material->texture("other"), {});
    EXPECT_FALSE(preview.loadFailed()) << "the flag follows the last render";
}

} // namespace

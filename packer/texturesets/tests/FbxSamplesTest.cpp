/*
 * Runs FBX sample models through the whole path from polygon lists to groups, material texture
 * sets, packer input and sprites. The textures of each model are first pointed at generated
 * images, so the image files the models name are not needed. The checks are that no list, group or
 * set is lost or doubled on the way, and that painting a shape stays on the pixels its sprite
 * reserves.
 */
#include "MaterialTextureSet.h"
#include "PackerInput.h"
#include "PackerInputShape.h"
#include "TextureSetGroupTable.h"

#include <GraphicsModelFileFbx.h>
#include <ITextureTypeMapping.h>
#include <ImageCache.h>
#include <Material.h>
#include <Mesh.h>
#include <PackerShapeBuilder.h>
#include <PolygonList.h>
#include <Scene.h>
#include <Texture.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

// Without this folder the file listing is empty and the test fails at the sample counts at its
// end.
const QString samplesFolder = QStringLiteral("/usr/share/assimp/models/FBX");

// Every texture type of a model stands for itself, as the project's default mappings do.
class SameNameMapping : public ITextureTypeMapping
{
public:
    explicit SameNameMapping(const QString& type) : m_type(type) {}
    QString mappedTypeName() const override { return m_type; }
    QString originalTypeName() const override { return m_type; }

private:
    QString m_type;
};

// A loaded sample whose textures point at generated stand-in images of 256 or 512 pixels.
struct Sample
{
    std::unique_ptr<GraphicsModelFileFbx> model;
    // The materials are handed raw pointers to these mappings; holding them by unique_ptr keeps
    // their addresses stable while the vector grows.
    std::vector<std::unique_ptr<SameNameMapping>> mappings;
};

// False stands both for a model that does not load and for one whose materials have no texture
// types; the test skips either. A sample without textures is therefore not a failure.
bool loadWithStandIns(Sample& sample, const QString& path, const QDir& imageFolder)
{
    sample.model = std::make_unique<GraphicsModelFileFbx>(nullptr, nullptr);
    if (!sample.model->load(path) || !sample.model->scene())
        return false;
    Scene* scene = sample.model->scene();
    bool textured = false;
    for (Material* material : scene->materials()) {
        QList<ITextureTypeMapping*> mappings;
        for (const QString& type : material->originalTextureTypes()) {
            sample.mappings.push_back(std::make_unique<SameNameMapping>(type));
            mappings.append(sample.mappings.back().get());
        }
        material->setTypeMappings(mappings);
        textured = textured || !mappings.isEmpty();
    }
    const QList<Texture*> textures = scene->textures();
    for (int i = 0; i < textures.size(); ++i) {
        // Both sizes are square, so textures differ in size but not in aspect ratio, a difference
        // that would make the building of the sets throw.
        const int side = i % 2 == 0 ? 512 : 256;
        // All samples share one image folder, so the name carries the model's base name besides
        // the texture's index.
        const QString file = imageFolder.filePath(
            QStringLiteral("%1-%2.png").arg(QFileInfo(path).completeBaseName()).arg(i));
        QImage image(side, side, QImage::Format_RGB32);
        image.fill(Qt::gray);
        // The file has to exist before the polygon lists are grouped, because grouping reads the
        // image sizes.
        EXPECT_TRUE(image.save(file));
        textures[i]->setFileName(file);
    }
    return textured;
}

QList<PolygonList*> polygonListsOf(const Scene& scene)
{
    QList<PolygonList*> lists;
    for (SceneNode* node : scene.nodes()) {
        // Nodes of other kinds give a null pointer here and are passed over.
        if (const Mesh* mesh = dynamic_cast<const Mesh*>(node))
            lists.append(mesh->polygonLists());
    }
    return lists;
}

// The pixels a sprite reserves: its shapes filled without anti-aliasing, odd-even, so a pixel
// is set exactly when its centre lies inside.
QImage reservedPixels(const QList<PolyShape>& shapes, const QSize& size)
{
    QImage mask(size, QImage::Format_Alpha8);
    // A new QImage has uninitialised pixels, so without the fill the mask would hold stray
    // reserved pixels.
    mask.fill(0);
    QPainter painter(&mask);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const PolyShape& shape : shapes) {
        // Outline and holes go into one path so that its default odd-even rule cuts the holes out.
        // Each shape gets a path of its own: in a common path, places where two shapes overlap
        // would cancel out.
        QPainterPath path;
        path.addPolygon(QPolygonF(shape.outline()));
        for (const QPolygon& hole : shape.holes())
            path.addPolygon(QPolygonF(hole));
        painter.drawPath(path);
    }
    return mask;
}

// Painting the shape at the sprite's size stays on the pixels the sprite reserves there.
void expectPaintedPixelsReserved(const QSharedPointer<TextureSetGroup>& group, int index, const QSize& size)
{
    SCOPED_TRACE(testing::Message() << "shape " << index << " at " << size.width() << " x " << size.height());
    const PackerInputShape sprite(group, index, size);
    ASSERT_EQ(sprite.size(), size);
    const QImage reserved = reservedPixels(sprite.shapes(), size);
    QRect imageRect;
    const QImage painted = rasterizePolygons(group->shapes()[index], size, false, imageRect);
    // Counting the misses gives one failure with a total instead of one per pixel.
    int missed = 0;
    for (int y = 0; y < painted.height(); ++y) {
        for (int x = 0; x < painted.width(); ++x) {
            // The painted image covers just imageRect, so its pixels are shifted into the sprite's
            // frame: with a top left of (10, 20), pixel (3, 4) is looked up at (13, 24). Reserved
            // pixels that stay unpainted are no failure; the check goes one way.
            if (qAlpha(painted.pixel(x, y)) != 0 && qAlpha(reserved.pixel(imageRect.topLeft() + QPoint(x, y))) == 0)
                ++missed;
        }
    }
    EXPECT_EQ(missed, 0);
}

TEST(FbxSamples, TexturedSamplesBecomeSetsAndSpritesInTheirFrame)
{
    QTemporaryDir images;
    ASSERT_TRUE(images.isValid());
    int texturedSamples = 0;
    int sprites = 0;
    for (const QString& name : QDir(samplesFolder).entryList({"*.fbx", "*.FBX"}, QDir::Files, QDir::Name)) {
        SCOPED_TRACE(name.toStdString());
        Sample sample;
        if (!loadWithStandIns(sample, QDir(samplesFolder).filePath(name), QDir(images.path())))
            continue;
        ++texturedSamples;
        TextureSetGroupTable table;
        QList<PolygonList*> added;
        for (PolygonList* list : polygonListsOf(*sample.model->scene())) {
            if (table.addPolygonList(list))
                added.append(list);
        }
        // Has to follow the last addition, since a group's shapes cover the lists it holds at the
        // time of the call.
        table.computeShapes();
        const QList<QSharedPointer<MaterialTextureSet>> sets = buildMaterialTextureSets(table);

        // Every added list lies in exactly one group, every group in exactly one set.
        QList<PolygonList*> grouped;
        QSet<TextureSetGroup*> groups;
        for (const auto& set : sets) {
            for (const auto& group : set->groups()) {
                EXPECT_FALSE(groups.contains(group.get()));
                groups.insert(group.get());
                grouped.append(group->polygonLists());
                EXPECT_EQ(group->area(), TextureSetGroup::areaOf(group->shapes()));
            }
        }
        // As no group was met twice, equal counts mean that the sets hold as many groups as the
        // table has keys.
        EXPECT_EQ(groups.size(), table.textureSets().size());
        EXPECT_EQ(QSet<PolygonList*>(grouped.begin(), grouped.end()), QSet<PolygonList*>(added.begin(), added.end()));
        // The comparison as QSets ignores repeats; the lengths reveal a list that was grouped
        // twice.
        EXPECT_EQ(grouped.size(), added.size());

        const PackerInput input = buildPackerInput(sets);
        int arranged = 0;
        for (const auto& entry : input)
            arranged += int(entry.size());
        // Arranging by slots must neither drop nor repeat a set, whether it is packable or not.
        EXPECT_EQ(arranged, sets.size());

        for (const auto& set : sets) {
            if (!set->isPackable())
                continue;
            // At the set's own size and as a compatible set scaled onto a sheet.
            for (const QSize& size : {set->maxTextureSize(), set->maxTextureSize() / 2}) {
                for (const auto& group : set->groups()) {
                    for (int index = 0; index < group->shapes().size(); ++index) {
                        expectPaintedPixelsReserved(group, index, size);
                        ++sprites;
                    }
                }
            }
        }
    }
    // These lower bounds keep the test from passing without having checked anything, as when no
    // sample loads or no set is packable.
    EXPECT_GE(texturedSamples, 3);
    EXPECT_GE(sprites, 6);
    ImageCache::clear();
}

} // namespace

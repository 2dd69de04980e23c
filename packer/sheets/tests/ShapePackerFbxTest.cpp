/*
 * Packs the sample FBX models of the assimp package together and checks the resulting sheets. Each
 * model is loaded, its textures are pointed at generated images and its polygon lists are turned
 * into material texture sets. The sets of all usable models go into one pack call, whose sheets
 * are rebuilt from their records and checked for overlap, distance and size. The placements come
 * back as a trace, so that runs with different thread counts can be compared.
 */
#include "OwnTypeMappings.h"
#include "PlacementCheck.h"
#include "SheetChecks.h"

#include <GraphicsModelFileFbx.h>
#include <ImageCache.h>
#include <Material.h>
#include <MaterialTextureSet.h>
#include <Mesh.h>
#include <PackerInput.h>
#include <PolygonList.h>
#include <Scene.h>
#include <ShapePacker.h>
#include <Texture.h>
#include <TextureSetGroupTable.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <array>
#include <memory>
#include <vector>

namespace {

// Without this folder the file listing is empty, and the tests fail on the minimum of three
// samples instead of being skipped.
const QString samplesFolder = QStringLiteral("/usr/share/assimp/models/FBX");

// A sample model whose textures are pointed at generated images of 256 and 128 pixels.
class TexturedSample
{
public:
    // False when the model does not load or has no texture.
    bool load(const QString& path, const QDir& imageFolder)
    {
        m_model = std::make_unique<GraphicsModelFileFbx>(nullptr, nullptr);
        if (!m_model->load(path) || !m_model->scene())
            return false;
        const bool textured = m_typeMappings.apply(m_model->scene()->materials());
        const QList<Texture*> textures = m_model->scene()->textures();
        for (int i = 0; i < textures.size(); ++i) {
            // Even indexes get 256 pixels and odd ones 128, so three textures become 256, 128 and
            // 256 and a model with several textures mixes image sizes.
            const int side = i % 2 == 0 ? 256 : 128;
            const QString file =
                imageFolder.filePath(QStringLiteral("%1-%2.png").arg(QFileInfo(path).completeBaseName()).arg(i));
            QImage image(side, side, QImage::Format_RGB32);
            image.fill(Qt::darkCyan);
            if (!image.save(file))
                return false;
            textures[i]->setFileName(file);
        }
        return textured;
    }

    // Call this once, after load() has returned true: it uses the loaded scene unchecked, and a
    // second call would add the same polygon lists to the table again.
    QList<QSharedPointer<MaterialTextureSet>> materialTextureSets()
    {
        for (SceneNode* node : m_model->scene()->nodes()) {
            if (const Mesh* mesh = dynamic_cast<const Mesh*>(node)) {
                for (PolygonList* list : mesh->polygonLists())
                    m_table.addPolygonList(list);
            }
        }
        // Runs after the loop so that the shapes are computed from the polygon lists of all
        // meshes.
        m_table.computeShapes();
        return buildMaterialTextureSets(m_table);
    }

private:
    // Members are destroyed in reverse order, so the table goes before the model whose polygon
    // lists it was given.
    std::unique_ptr<GraphicsModelFileFbx> m_model;
    SceneTesting::OwnTypeMappings m_typeMappings;
    TextureSetGroupTable m_table;
};

// Per placed shape: sheet index, sheet width and height, position and rotation.
using PlacementTrace = std::vector<std::array<int, 6>>;

// Every sample that carries textures, packed together as one project would be.
PlacementTrace packSamplesTogether(int mode, int threadCount = 0)
{
    PlacementTrace trace;
    QTemporaryDir images;
    // The checks here are EXPECT and not ASSERT because a fatal assertion needs a function that
    // returns void.
    EXPECT_TRUE(images.isValid());
    constexpr int meshDistance = 2;
    // Declared before the sets, so the models and tables outlive the sets and sheets made from
    // them.
    std::vector<std::unique_ptr<TexturedSample>> samples;
    QList<QSharedPointer<MaterialTextureSet>> sets;
    for (const QString& name : QDir(samplesFolder).entryList({"*.fbx", "*.FBX"}, QDir::Files, QDir::Name)) {
        auto sample = std::make_unique<TexturedSample>();
        if (!sample->load(QDir(samplesFolder).filePath(name), QDir(images.path())))
            continue;
        sets += sample->materialTextureSets();
        samples.push_back(std::move(sample));
    }
    EXPECT_GE(samples.size(), 3u);
    const PackerInput input = buildPackerInput(sets);
    ShapePacker packer(512, meshDistance, QString(), nullptr, mode, threadCount);
    const QList<PackedSheet> sheets = packer.pack(input);

    QSet<TextureSetGroup*> groupsOnSheets;
    int placedShapes = 0;
    for (const PackedSheet& sheet : sheets) {
        const SheetTesting::RebuiltSheet rebuilt = SheetTesting::rebuildSheet(sheet);
        EXPECT_FALSE(rebuilt.placements.isEmpty());
        const Polyvane::testing::CoverageReport coverage =
            Polyvane::testing::checkPlacements(rebuilt.placements, rebuilt.size, meshDistance, meshDistance);
        EXPECT_EQ(coverage.overlaps, 0);
        EXPECT_EQ(coverage.outside, 0);
        EXPECT_EQ(coverage.tooClose, 0);
        EXPECT_LE(rebuilt.size.width(), 512);
        EXPECT_LE(rebuilt.size.height(), 512);
        placedShapes += int(rebuilt.placements.size());
        // Both the loop and data() work on the same const list, so the pointer difference is the
        // sheet's index: 0 for the first sheet, 1 for the second.
        for (const SpritePlacement& placement : rebuilt.placements)
            trace.push_back({int(&sheet - sheets.data()), rebuilt.size.width(), rebuilt.size.height(),
                             placement.position.x(), placement.position.y(), placement.rotation});
        for (const auto& group : sheet.groups()) {
            // Checked before the insert, so a group that turns up on a second sheet fails here.
            EXPECT_FALSE(groupsOnSheets.contains(group.get()));
            groupsOnSheets.insert(group.get());
            for (int index = 0; index < group->shapes().size(); ++index) {
                const SheetTesting::FrameReport frame = SheetTesting::checkFrame(sheet, group, index);
                EXPECT_EQ(frame.paintedUnreserved, 0);
                EXPECT_EQ(frame.reservedOutsideUvRect, 0);
            }
        }
    }
    int packableShapes = 0;
    for (const auto& set : sets) {
        EXPECT_EQ(set->isPlaced(), set->isPackable());
        for (const auto& group : set->groups()) {
            // Works in both directions: a packable group with shapes must be on a sheet, and a
            // group that is unpackable or has no shapes must be on none.
            EXPECT_EQ(groupsOnSheets.contains(group.get()), set->isPackable() && !group->shapes().isEmpty());
            packableShapes += set->isPackable() ? int(group->shapes().size()) : 0;
        }
    }
    EXPECT_EQ(placedShapes, packableShapes);
    EXPECT_GE(placedShapes, 3);
    // The cache is reached through a static call and not through this run's objects, so it is
    // emptied before the next run generates its own images.
    ImageCache::clear();
    return trace;
}

// The thread count decides how fast, never where: one thread places every shape as many do.
TEST(ShapePackerFbxSamples, EveryShapeOnItsSheetApartFromTheOthersWithOneOrManyThreads)
{
    const PlacementTrace oneThread = packSamplesTogether(1, 1);
    // Two empty traces would be equal, so the comparison below proves something only if shapes
    // were placed.
    EXPECT_FALSE(oneThread.empty());
    EXPECT_EQ(packSamplesTogether(1, 8), oneThread);
}

TEST(ShapePackerFbxSamples, PlacementCoreKeepsEveryShapeApartToo)
{
    // The trace is dropped; the checks inside the function are the test.
    packSamplesTogether(2);
}

} // namespace

/*
 * Moves every UV and texture path of a sample model, saves it, lets a background Blender process
 * import the result and compares what Blender prints with what was set. The expectations are
 * gathered during the edit and keyed by node name, because the script reports objects by name. Its
 * printed lines, with '|' between fields, are the only way back, so the print formats and the
 * parsing loop must change together.
 */
#include "FbxMeshGeometry.h"
#include "FbxModelFile.h"
#include "FbxTestFiles.h"
#include "FbxTextureFile.h"

#include <QDir>
#include <QHash>
#include <QPointF>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Per polygon corner in file order: the (u, v) its UV element gives it.
QList<QPointF> cornerUvs(const FbxMeshGeometry* mesh, const FbxMeshLayer* uv)
{
    QList<QPointF> corners;
    for (int polygon = 0; polygon < mesh->polygonCount(); ++polygon) {
        const int start = mesh->polygonVertexStart(polygon);
        for (int corner = 0; corner < mesh->polygonSize(polygon); ++corner) {
            // Mappings other than ByControlPoint are taken as one entry per corner, counted across
            // the whole mesh: corner 1 of a quad that follows one triangle is position 3 + 1 = 4.
            const int position = uv->mapping() == FbxMeshLayer::ByControlPoint ? mesh->polygonVertex(polygon, corner)
                                                                                 : start + corner;
            const int entry = uv->reference() == FbxMeshLayer::Direct ? position : uv->indexAt(position);
            double u = 0;
            double v = 0;
            uv->uv(entry, &u, &v);
            corners.append(QPointF(u, v));
        }
    }
    return corners;
}

// Moves every value out of the unit square, so that any value left unwritten shows.
QPointF edited(double u, double v)
{
    // For input within 0..1, u lands in 2..2.5 and v in -1..-0.75, so old and new ranges cannot
    // overlap; (1, 1) becomes (2.5, -0.75).
    return QPointF(0.5 * u + 2.0, 0.25 * v - 1.0);
}

// Blender leaves the arguments after "--" to the script, which is how the model path arrives. Six
// decimals keep the rounding well below the 1e-5 tolerance of the comparison, and normpath matches
// the cleanPath form of the expected images.
const char* const importScript = R"(
import bpy, os, sys
bpy.ops.wm.read_factory_settings(use_empty=True)
bpy.ops.import_scene.fbx(filepath=sys.argv[sys.argv.index('--') + 1])
for o in bpy.data.objects:
    if o.type == 'MESH':
        for layer in o.data.uv_layers:
            print('UV|' + o.name + '|' + layer.name + '|' + ' '.join('%.6f %.6f' % tuple(d.uv) for d in layer.data))
for i in bpy.data.images:
    print('IMAGE|' + os.path.normpath(bpy.path.abspath(i.filepath)))
)";

} // namespace

// Blender as a second, independent reader of what we write: the edited UVs of every corner and
// the re-pointed texture files must be what Blender reads.
TEST(FbxBlenderTest, BlenderReadsTheEditedUvsAndTexturePaths)
{
    const QString blender = QStandardPaths::findExecutable(QStringLiteral("blender"));
    ASSERT_FALSE(blender.isEmpty()) << "blender is not installed; scripts/setup.sh installs it";
    QTemporaryDir dir;
    FbxModelFile model;
    ASSERT_TRUE(model.load(FbxTestFiles::sample(QStringLiteral("spider.fbx"))));
    FbxGraph* graph = model.graph();

    // Per mesh node: its UV set's name and every corner's intended UV.
    QHash<QString, QPair<QString, QList<QPointF>>> intended;
    for (FbxGraphObject* geometry : graph->objectsOf({FbxGraphObject::Mesh})) {
        FbxMeshGeometry* mesh = graph->mesh(geometry);
        ASSERT_EQ(mesh->uvElementCount(), 1);
        FbxMeshLayer* uv = mesh->uvElement(0);
        // Walks the stored entries rather than the corners, so an entry shared by several corners
        // is moved just once.
        for (qsizetype i = 0; i < uv->directCount(); ++i) {
            double u = 0;
            double v = 0;
            uv->uv(i, &u, &v);
            const QPointF moved = edited(u, v);
            uv->setUv(i, moved.x(), moved.y());
        }
        // Runs after the edit, so cornerUvs picks up the moved values. A geometry used by several
        // nodes is expected under each node's name.
        for (const FbxGraphObject* node : graph->attributeNodes(geometry))
            intended.insert(node->name(), {uv->name(), cornerUvs(mesh, uv)});
    }
    ASSERT_FALSE(intended.isEmpty());
    QSet<QString> intendedImages;
    int number = 0;
    for (FbxGraphObject* texture : graph->objectsOf({FbxGraphObject::FileTexture})) {
        const QString relative = QStringLiteral("sheets/sheet%1.png").arg(++number);
        FbxTextureFile(graph, texture).setFileName(dir.filePath(relative), relative);
        intendedImages.insert(QDir::cleanPath(dir.filePath(relative)));
    }
    ASSERT_GT(number, 1);
    const QString output = dir.filePath(QStringLiteral("spider.fbx"));
    ASSERT_TRUE(model.save(output, false));

    QProcess process;
    // Without --python-exit-code a script that raises would still let Blender exit with 0. The
    // option has to precede --python-expr because Blender handles its arguments in order.
    process.start(blender, {QStringLiteral("-b"), QStringLiteral("--factory-startup"), QStringLiteral("--python-exit-code"),
                            QStringLiteral("3"), QStringLiteral("--python-expr"), QString::fromUtf8(importScript),
                            QStringLiteral("--"), output});
    ASSERT_TRUE(process.waitForFinished(120000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();

    QSet<QString> meshes;
    QSet<QString> images;
    for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QStringList fields = line.split(QLatin1Char('|'));
        if (fields.first() == QStringLiteral("IMAGE")) {
            images.insert(fields.value(1));
            continue;
        }
        // Blender prints messages of its own to standard output; they are skipped here.
        if (fields.first() != QStringLiteral("UV") || fields.size() != 4)
            continue;
        const QString& name = fields[1];
        SCOPED_TRACE(name.toStdString());
        meshes.insert(name);
        // Must precede the lookup below: operator[] would insert a missing name and so falsify the
        // final comparison of mesh names.
        ASSERT_TRUE(intended.contains(name));
        const auto& [uvSet, corners] = intended[name];
        EXPECT_EQ(fields[2], uvSet);
        const QStringList numbers = fields[3].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Two numbers per corner; the indexing below relies on this.
        ASSERT_EQ(numbers.size(), 2 * corners.size());
        int wrong = 0;
        for (qsizetype i = 0; i < corners.size(); ++i) {
            // Blender keeps UVs as 32-bit floats.
            if (std::abs(numbers[2 * i].toDouble() - corners[i].x()) > 1e-5
                || std::abs(numbers[2 * i + 1].toDouble() - corners[i].y()) > 1e-5)
                ++wrong;
        }
        EXPECT_EQ(wrong, 0) << "of " << corners.size() << " corners";
    }
    // The loop checks just the meshes Blender printed; this finds those it lost.
    EXPECT_EQ(meshes, QSet<QString>(intended.keyBegin(), intended.keyEnd()));
    EXPECT_EQ(images, intendedImages);
}

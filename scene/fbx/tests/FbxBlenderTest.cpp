#include "FbxModelFile.h"
#include "FbxTestFiles.h"
#include "FbxTextureFile.h"

#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Blender as a second, independent reader of what we write; skipped where it is not installed.
TEST(FbxBlenderTest, BlenderImportsEditedModel)
{
    const QString blender = QStandardPaths::findExecutable(QStringLiteral("blender"));
    if (blender.isEmpty())
        GTEST_SKIP() << "blender is not installed";
    QTemporaryDir dir;
    const QString output = dir.filePath(QStringLiteral("spider.fbx"));
    FbxModelFile model;
    ASSERT_TRUE(model.load(FbxTestFiles::sample(QStringLiteral("spider.fbx"))));
    FbxGraph* graph = model.graph();
    QSet<QString> meshNodes;
    QSet<QString> uvSets;
    for (FbxGraphObject* geometry : graph->objectsOf({FbxGraphObject::Mesh})) {
        for (const FbxGraphObject* node : graph->attributeNodes(geometry))
            meshNodes.insert(node->name());
        FbxMeshLayer* uv = graph->mesh(geometry)->uvElement(0);
        uvSets.insert(uv->name());
        double u = 0, v = 0;
        uv->uv(0, &u, &v);
        uv->setUv(0, u * 0.5, v * 0.5);
    }
    FbxGraphObject* texture = graph->objectsOf({FbxGraphObject::FileTexture}).first();
    FbxTextureFile(graph, texture).setFileName(dir.filePath(QStringLiteral("sheet.png")), QStringLiteral("sheet.png"));
    ASSERT_TRUE(model.save(output, false));

    const QString script = QStringLiteral(
        "import bpy\n"
        "bpy.ops.import_scene.fbx(filepath=%1)\n"
        "for o in bpy.data.objects:\n"
        "    if o.type == 'MESH':\n"
        "        print('MESH|' + o.name)\n"
        "        for l in o.data.uv_layers: print('UV|' + l.name)\n"
        "for i in bpy.data.images: print('IMAGE|' + i.filepath)\n").arg(QStringLiteral("'%1'").arg(output));
    QProcess process;
    process.start(blender, {QStringLiteral("-b"), QStringLiteral("--factory-startup"), QStringLiteral("--python-exit-code"),
                            QStringLiteral("3"), QStringLiteral("--python-expr"), script});
    ASSERT_TRUE(process.waitForFinished(120000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    QSet<QString> meshes, layers, images;
    for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QString value = line.section(QLatin1Char('|'), 1);
        if (line.startsWith(QStringLiteral("MESH|")))
            meshes.insert(value);
        else if (line.startsWith(QStringLiteral("UV|")))
            layers.insert(value);
        else if (line.startsWith(QStringLiteral("IMAGE|")))
            images.insert(value);
    }
    EXPECT_EQ(meshes, meshNodes);
    EXPECT_EQ(layers, uvSets);
    bool found = false;
    for (const QString& image : images)
        found = found || image.endsWith(QStringLiteral("sheet.png"));
    EXPECT_TRUE(found);
}

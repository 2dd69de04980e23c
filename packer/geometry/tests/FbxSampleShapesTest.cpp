#include "ClipperGeometry.h"
#include "FixedPolygonList.h"
#include "PolygonFunctions.h"
#include "PolygonsToShapes.h"

#include <gtest/gtest.h>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <QDir>
#include <QDirIterator>
#include <QHash>

#include <memory>

namespace {

// The UV polygons of every mesh of every FBX sample, read by Assimp, in image orientation.
struct SampleMesh
{
    QString name;
    QList<QPolygonF> uvPolygons;
};

QList<SampleMesh> sampleMeshes()
{
    QList<SampleMesh> meshes;
    QDirIterator files(QStringLiteral("/usr/share/assimp/models/FBX"), {QStringLiteral("*.fbx"), QStringLiteral("*.FBX")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        Assimp::Importer importer;
        const aiScene* scene = importer.ReadFile(path.toStdString(), 0);
        if (!scene)
            continue;
        for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
            const aiMesh* mesh = scene->mMeshes[m];
            if (!mesh->HasTextureCoords(0))
                continue;
            SampleMesh sample{path + QStringLiteral(" mesh ") + QString::number(m), {}};
            for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
                QPolygonF polygon;
                for (unsigned i = 0; i < mesh->mFaces[f].mNumIndices; ++i) {
                    const aiVector3D& uv = mesh->mTextureCoords[0][mesh->mFaces[f].mIndices[i]];
                    polygon.append(QPointF(uv.x, 1.0 - uv.y));
                }
                sample.uvPolygons.append(polygon);
            }
            meshes.append(sample);
        }
    }
    return meshes;
}

double differenceArea(const Clip::Paths64& subject, const Clip::Paths64& clip)
{
    Clip::Paths64 rest;
    Clip::booleanOp(Clip::ClipType::Difference, subject, clip, Clip::FillRule::NonZero, rest);
    double area = 0;
    for (const Clip::Path64& path : rest)
        area += Clip::area(path);
    return area;
}

TEST(FbxSampleShapes, shapesCoverEveryFaceAndReferenceItOnce)
{
    const QList<SampleMesh> meshes = sampleMeshes();
    ASSERT_GT(meshes.size(), 10);
    for (const SampleMesh& mesh : meshes) {
        FixedPolygonList list(mesh.uvPolygons);
        PolygonsToShapes converter;
        const QList<UvShape> shapes = converter.convert({&list}, QSize(1024, 1024));

        QList<int> counts(mesh.uvPolygons.size(), 0);
        Clip::Paths64 covered;
        for (const UvShape& shape : shapes) {
            for (const PolygonRef& ref : shape.polygons())
                for (int index : ref.indices())
                    ++counts[index];
            polygonToPath(shape.shape().outline(), covered.emplace_back(), 1);
            for (const QPolygon& hole : shape.shape().holes())
                polygonToPath(hole, covered.emplace_back(), 1);
        }
        EXPECT_EQ(counts, QList<int>(mesh.uvPolygons.size(), 1)) << mesh.name.toStdString();

        Clip::Paths64 faces;
        for (const QPolygonF& uvPolygon : mesh.uvPolygons)
            polygonToPath(orientedPositive(PolygonsToShapes::gridPolygon(uvPolygon)), faces.emplace_back(), 1);
        EXPECT_EQ(differenceArea(faces, covered), 0.0) << mesh.name.toStdString();
        EXPECT_TRUE(PolygonsToShapes::checkMergeResult({&list}, shapes)) << mesh.name.toStdString();
    }
}

} // namespace

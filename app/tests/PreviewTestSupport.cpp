#include "PreviewTestSupport.h"

#include <QDir>

FakeMaterial* FakeSceneFixture::addMaterial(const QString& name)
{
    auto* material = new FakeMaterial(&scene, name);
    scene.appendMaterial(material);
    return material;
}

FakeTexture* FakeSceneFixture::addTexture(FakeMaterial* material, const QString& type, const QString& file)
{
    const QString path = file.isEmpty() || QDir::isAbsolutePath(file) ? file : dir.filePath(file);
    auto* texture = new FakeTexture(material, QStringLiteral("UVMap"), path);
    material->addTexture(texture, type);
    scene.addTexture(texture);
    return texture;
}

FakeMesh* FakeSceneFixture::addMesh(const QString& name, const QList<QString>& uvSets)
{
    auto* mesh = new FakeMesh(&scene, name, uvSets);
    scene.appendNode(mesh);
    return mesh;
}

FakePolygonList* FakeSceneFixture::addList(FakeMesh* mesh, Material* material, const QList<QPolygonF>& polygons)
{
    auto* list = new FakePolygonList(mesh, material, QStringLiteral("UVMap"), polygons);
    mesh->addList(list);
    if (!mesh->materials().contains(material))
        mesh->addMaterial(material);
    return list;
}

QString FakeSceneFixture::writeImage(const QString& name, QSize size, const QColor& color) const
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    const QString path = dir.filePath(name);
    image.save(path, "PNG");
    return path;
}

QList<QPolygonF> quads(int n)
{
    QList<QPolygonF> polygons;
    for (int i = 0; i < n; ++i) {
        const double x = double(i % 100) / 100;
        const double y = double(i / 100 % 100) / 100;
        polygons.append(QPolygonF({{x, y}, {x + 0.01, y}, {x + 0.01, y + 0.01}, {x, y + 0.01}}));
    }
    return polygons;
}

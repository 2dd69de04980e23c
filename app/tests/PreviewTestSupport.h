#pragma once

#include "FakeMaterial.h"
#include "FakeMesh.h"
#include "FakePolygonList.h"
#include "FakeTexture.h"
#include "TestScene.h"

#include <QColor>
#include <QImage>
#include <QTemporaryDir>

// A scene of fake nodes that the test fills, and a folder for the images its textures name.
struct FakeSceneFixture
{
    QTemporaryDir dir;
    TestScene scene;

    FakeMaterial* addMaterial(const QString& name);
    // A texture of the material under the type, on the file (a path below dir when relative).
    FakeTexture* addTexture(FakeMaterial* material, const QString& type, const QString& file);
    FakeMesh* addMesh(const QString& name, const QList<QString>& uvSets = {});
    FakePolygonList* addList(FakeMesh* mesh, Material* material, const QList<QPolygonF>& polygons);
    // An image of the size filled with the colour, saved as PNG below dir; answers the path.
    QString writeImage(const QString& name, QSize size, const QColor& color = Qt::red) const;
};

// n quads of four corners each, side by side.
QList<QPolygonF> quads(int n);

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Small ASCII FBX scenes for the scene tests, built from a compact description and read by
// our FBX layer (and by Assimp for the round trips).
class FbxFixture
{
public:
    struct Layer
    {
        QByteArray name;
        QByteArray mapping;   // "ByPolygonVertex", "ByControlPoint", "ByPolygon", "AllSame"
        QByteArray reference; // "Direct", "IndexToDirect", "Index"
        QList<double> values; // UV pairs; unused for materials
        QList<int> indices;
        bool hasValues = true;
        bool hasIndices = true;
    };

    // A square of four control points, or the given polygons over control points 0..n-1.
    qint64 addMesh(const QList<QList<int>>& polygons, const QList<Layer>& uvLayers, const QList<Layer>& materialLayers);
    qint64 addNode(const QByteArray& name, qint64 parent, qint64 attribute, const QList<qint64>& materials);
    qint64 addNullAttribute();
    qint64 addMaterial(const QByteArray& name, const QByteArray& shadingModel = "phong");
    // properties: extra Properties70 lines ("P: ..."); extra: further child records.
    qint64 addTexture(const QByteArray& name, const QByteArray& fileName, const QByteArray& properties = {},
                      const QByteArray& extra = {});
    qint64 addLayeredTexture(const QByteArray& name);
    // A video embedding the bytes under the file name; connect it to a texture.
    qint64 addVideo(const QByteArray& fileName, const QByteArray& bytes);
    void connectToProperty(qint64 source, qint64 destination, const QByteArray& property);
    void connect(qint64 source, qint64 destination);

    QByteArray text() const;
    // Writes the text to folder/fileName and answers the path.
    QString save(const QString& folder, const QString& fileName) const;
    // The same for a text edited after it was built.
    static QString saveText(const QString& folder, const QString& fileName, const QByteArray& text);

    static Layer uvLayer(const QByteArray& name, const QList<double>& values, const QList<int>& indices);
    static Layer materialLayer(const QByteArray& mapping, const QList<int>& indices);

private:
    qint64 nextId() { return m_nextId++; }

    qint64 m_nextId = 1000;
    QByteArray m_objects;
    QByteArray m_connections;
};

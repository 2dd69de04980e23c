/*
 * Builds an ASCII FBX scene piece by piece. Each add method appends a record to m_objects and
 * answers its new id; addNode also writes the node's links to m_connections. Other links are made
 * by the caller through connect or connectToProperty, using those ids. At the end text() wraps
 * both buffers in the fixed sections, and save writes the result. Names go in unescaped, so they
 * must not hold a double quote.
 */
#include "FbxFixture.h"

#include <QDir>
#include <QFile>

namespace {

// Writes one array record: the element count after the star, then the comma-separated values. The
// values 0.5 and 1 give "*2" and "a: 0.5,1". 17 significant digits let a double be read back
// exactly.
template <typename T>
QByteArray array(const QByteArray& name, const QList<T>& values, const QByteArray& indent)
{
    QByteArray text = indent + name + ": *" + QByteArray::number(values.size()) + " {\n" + indent + "\ta: ";
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            text += ',';
        text += QByteArray::number(values[i], 'g', 17);
    }
    return text + "\n" + indent + "}\n";
}

// Whole numbers in plain decimal. The specialization must stand before the first use with int.
template <>
QByteArray array(const QByteArray& name, const QList<int>& values, const QByteArray& indent)
{
    QByteArray text = indent + name + ": *" + QByteArray::number(values.size()) + " {\n" + indent + "\ta: ";
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            text += ',';
        text += QByteArray::number(values[i]);
    }
    return text + "\n" + indent + "}\n";
}

} // namespace

FbxFixture::Layer FbxFixture::uvLayer(const QByteArray& name, const QList<double>& values, const QList<int>& indices)
{
    return Layer{name, "ByPolygonVertex", "IndexToDirect", values, indices};
}

FbxFixture::Layer FbxFixture::materialLayer(const QByteArray& mapping, const QList<int>& indices)
{
    return Layer{"", mapping, "IndexToDirect", {}, indices, false};
}

qint64 FbxFixture::addMesh(const QList<QList<int>>& polygons, const QList<Layer>& uvLayers,
                           const QList<Layer>& materialLayers)
{
    const qint64 id = nextId();
    int controlPoints = 0;
    QList<int> polygonVertices;
    for (const QList<int>& polygon : polygons) {
        for (qsizetype k = 0; k < polygon.size(); ++k) {
            // The number of control points is the highest index plus one, so an index that no
            // polygon uses still gets a point.
            controlPoints = qMax(controlPoints, polygon[k] + 1);
            // The last corner is stored as its bitwise complement, which marks the end of the
            // polygon: 0, 1, 2 becomes 0, 1, -3.
            polygonVertices.append(k + 1 == polygon.size() ? ~polygon[k] : polygon[k]);
        }
    }
    QList<double> vertices;
    // Lays the points out in rows of two: 0 to 3 are (0,0), (1,0), (0,1) and (1,1), so a square's
    // outline is 0, 1, 3, 2.
    for (int i = 0; i < controlPoints; ++i)
        vertices << double(i % 2) << double(i / 2) << 0.0;
    QByteArray text = "\tGeometry: " + QByteArray::number(id) + ", \"Geometry::\", \"Mesh\" {\n";
    text += array("Vertices", vertices, "\t\t");
    text += array("PolygonVertexIndex", polygonVertices, "\t\t");
    text += "\t\tGeometryVersion: 124\n";
    QByteArray layerEntries;
    for (qsizetype i = 0; i < materialLayers.size(); ++i) {
        const Layer& layer = materialLayers[i];
        text += "\t\tLayerElementMaterial: " + QByteArray::number(i) + " {\n\t\t\tVersion: 101\n\t\t\tName: \"\"\n";
        text += "\t\t\tMappingInformationType: \"" + layer.mapping + "\"\n";
        text += "\t\t\tReferenceInformationType: \"" + layer.reference + "\"\n";
        text += array("Materials", layer.indices, "\t\t\t") + "\t\t}\n";
        layerEntries += "\t\t\tLayerElement:  {\n\t\t\t\tType: \"LayerElementMaterial\"\n\t\t\t\tTypedIndex: "
            + QByteArray::number(i) + "\n\t\t\t}\n";
    }
    for (qsizetype i = 0; i < uvLayers.size(); ++i) {
        const Layer& layer = uvLayers[i];
        text += "\t\tLayerElementUV: " + QByteArray::number(i) + " {\n\t\t\tVersion: 101\n";
        text += "\t\t\tName: \"" + layer.name + "\"\n";
        text += "\t\t\tMappingInformationType: \"" + layer.mapping + "\"\n";
        text += "\t\t\tReferenceInformationType: \"" + layer.reference + "\"\n";
        // The flags let a test leave out either array, for example the indices of a "Direct"
        // layer.
        if (layer.hasValues)
            text += array("UV", layer.values, "\t\t\t");
        if (layer.hasIndices)
            text += array("UVIndex", layer.indices, "\t\t\t");
        text += "\t\t}\n";
        // Only the first UV layer is listed in Layer 0; further ones are written as LayerElementUV
        // records without an entry. Material layers are all listed.
        if (i == 0)
            layerEntries += "\t\t\tLayerElement:  {\n\t\t\t\tType: \"LayerElementUV\"\n\t\t\t\tTypedIndex: 0\n\t\t\t}\n";
    }
    text += "\t\tLayer: 0 {\n\t\t\tVersion: 100\n" + layerEntries + "\t\t}\n\t}\n";
    m_objects += text;
    return id;
}

// A negative attribute gives a "Null" model without an attribute link. Parent 0 is the scene root.
// Materials are connected in the order given, and the indices of a material layer count in that
// order.
qint64 FbxFixture::addNode(const QByteArray& name, qint64 parent, qint64 attribute, const QList<qint64>& materials)
{
    const qint64 id = nextId();
    m_objects += "\tModel: " + QByteArray::number(id) + ", \"Model::" + name + "\", \""
        + (attribute >= 0 ? "Mesh" : "Null") + "\" {\n\t\tVersion: 232\n\t\tShading: Y\n\t\tCulling: \"CullingOff\"\n\t}\n";
    connect(id, parent);
    if (attribute >= 0)
        connect(attribute, id);
    for (qint64 material : materials)
        connect(material, id);
    return id;
}

qint64 FbxFixture::addNullAttribute()
{
    const qint64 id = nextId();
    m_objects += "\tNodeAttribute: " + QByteArray::number(id) + ", \"NodeAttribute::\", \"Null\" {\n\t\tTypeFlags: \"Null\"\n\t}\n";
    return id;
}

qint64 FbxFixture::addMaterial(const QByteArray& name, const QByteArray& shadingModel)
{
    const qint64 id = nextId();
    m_objects += "\tMaterial: " + QByteArray::number(id) + ", \"Material::" + name + "\", \"\" {\n\t\tVersion: 102\n"
        + "\t\tShadingModel: \"" + shadingModel + "\"\n\t\tMultiLayer: 0\n\t\tProperties70:  {\n\t\t}\n\t}\n";
    return id;
}

// If given, properties and extra must each end in a newline, because a closing brace follows
// directly.
qint64 FbxFixture::addTexture(const QByteArray& name, const QByteArray& fileName, const QByteArray& properties,
                              const QByteArray& extra)
{
    const qint64 id = nextId();
    m_objects += "\tTexture: " + QByteArray::number(id) + ", \"Texture::" + name + "\", \"\" {\n"
        + "\t\tType: \"TextureVideoClip\"\n\t\tVersion: 202\n\t\tTextureName: \"Texture::" + name + "\"\n"
        + "\t\tProperties70:  {\n" + properties + "\t\t}\n"
        + "\t\tFileName: \"" + fileName + "\"\n\t\tRelativeFilename: \"" + fileName + "\"\n" + extra + "\t}\n";
    return id;
}

qint64 FbxFixture::addLayeredTexture(const QByteArray& name)
{
    const qint64 id = nextId();
    m_objects += "\tLayeredTexture: " + QByteArray::number(id) + ", \"LayeredTexture::" + name
        + "\", \"\" {\n\t\tLayeredTexture: 101\n\t}\n";
    return id;
}

qint64 FbxFixture::addVideo(const QByteArray& fileName, const QByteArray& bytes)
{
    const qint64 id = nextId();
    m_objects += "\tVideo: " + QByteArray::number(id) + ", \"Video::v\", \"Clip\" {\n\t\tType: \"Clip\"\n"
        + "\t\tFilename: \"" + fileName + "\"\n\t\tRelativeFilename: \"" + fileName + "\"\n"
        + "\t\tContent: ,\n \"" + bytes.toBase64() + "\"\n\t}\n";
    return id;
}

// Links the source to one named property of the destination, as a texture is linked to a
// material's color.
void FbxFixture::connectToProperty(qint64 source, qint64 destination, const QByteArray& property)
{
    m_connections += "\tC: \"OP\"," + QByteArray::number(source) + "," + QByteArray::number(destination) + ", \""
        + property + "\"\n";
}

// The source is the child and the destination its parent.
void FbxFixture::connect(qint64 source, qint64 destination)
{
    m_connections += "\tC: \"OO\"," + QByteArray::number(source) + "," + QByteArray::number(destination) + "\n";
}

// Ids start at 1000, clear of the root's 0 and the document's 1. The buffers are not changed, so
// more can be added and text() called again.
QByteArray FbxFixture::text() const
{
    return "; FBX 7.4.0 project file\nFBXHeaderExtension:  {\n\tFBXHeaderVersion: 1003\n\tFBXVersion: 7400\n}\n"
           "GlobalSettings:  {\n\tVersion: 1000\n}\n"
           "Documents:  {\n\tCount: 1\n\tDocument: 1, \"Scene\", \"Scene\" {\n\t\tRootNode: 0\n\t}\n}\n"
           "Objects:  {\n" + m_objects + "}\nConnections:  {\n" + m_connections + "}\n";
}

QString FbxFixture::save(const QString& folder, const QString& fileName) const
{
    return saveText(folder, fileName, text());
}

QString FbxFixture::saveText(const QString& folder, const QString& fileName, const QByteArray& text)
{
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(fileName);
    QFile file(path);
    // The path comes back even if the file cannot be opened.
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
    return path;
}

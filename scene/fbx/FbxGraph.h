#pragma once

#include "FbxGraphObject.h"
#include "FbxMeshGeometry.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <map>
#include <memory>
#include <vector>

class FbxDocument;
class FbxRecord;

// The scene graph over a document: objects by id, connections in file order, the node tree,
// property templates, meshes and media. Malformed parts (unknown ids, cycles) are passed over.
class FbxGraph
{
public:
    struct Connection
    {
        qint64 source;
        qint64 destination;
        QByteArray property; // empty for an object-object connection
    };
    using Kinds = QSet<FbxGraphObject::Kind>;

    // Attribute types of a node attribute; the numbers follow the common FBX convention.
    enum AttributeType { UnknownAttribute = 0, NullAttribute = 1, SkeletonAttribute = 3, MeshAttribute = 4,
                         NurbsAttribute = 5, CameraAttribute = 7, LightAttribute = 10, NurbsCurveAttribute = 13,
                         ShapeAttribute = 17, LineAttribute = 21 };

    explicit FbxGraph(FbxDocument* document);
    ~FbxGraph();

    FbxDocument* document() const { return m_document; }
    QString sceneName() const;
    FbxGraphObject* rootNode() const { return m_root.get(); }
    FbxGraphObject* object(qint64 id) const { return m_byId.value(id); }
    const QList<FbxGraphObject*>& objects() const { return m_objects; }
    QList<FbxGraphObject*> objectsOf(const Kinds& kinds) const;
    const QList<Connection>& connections() const { return m_connections; }

    // Objects connected to an object (or to one of its properties), in connection order.
    QList<FbxGraphObject*> sources(const FbxGraphObject* destination, const Kinds& kinds) const;
    QList<FbxGraphObject*> propertySources(const FbxGraphObject* destination, QByteArrayView property,
                                           const Kinds& kinds) const;
    QList<FbxGraphObject*> destinations(const FbxGraphObject* source, const Kinds& kinds) const;

    // The node tree: each node's parent is its first node connection.
    QList<FbxGraphObject*> children(const FbxGraphObject* node) const;
    QList<FbxGraphObject*> nodesDepthFirst() const;
    FbxGraphObject* nodeAttribute(const FbxGraphObject* node) const;
    QList<FbxGraphObject*> nodeMaterials(const FbxGraphObject* node) const;
    AttributeType attributeType(const FbxGraphObject* attribute) const;
    QList<FbxGraphObject*> attributeNodes(const FbxGraphObject* attribute) const;
    FbxMeshGeometry* mesh(const FbxGraphObject* geometry) const;

    // Whether a property exists on the object, in its template, as a connection target
    // or as a property its class always has.
    bool hasProperty(const FbxGraphObject* object, QByteArrayView path) const;
    // Materials: the first shader implementation, the shading model.
    FbxGraphObject* implementation(const FbxGraphObject* material) const;
    QString shadingModel(const FbxGraphObject* material) const;
    // File textures: the Video object holding their media.
    FbxGraphObject* video(const FbxGraphObject* texture) const;

    // Media: where a video's embedded content was extracted to.
    QString extractedMedia(const FbxGraphObject* video) const { return m_extracted.value(video); }
    void setExtractedMedia(const FbxGraphObject* video, const QString& path) { m_extracted.insert(video, path); }
    void forgetExtractedMedia(const FbxGraphObject* video) { m_extracted.remove(video); }
    QString modelFolder() const { return m_modelFolder; }
    void setModelFolder(const QString& folder) { m_modelFolder = folder; }

    // Adds an object record to the Objects section and a connection to Connections.
    FbxGraphObject* addObject(std::unique_ptr<FbxRecord> record);
    void removeObject(FbxGraphObject* object);
    void connect(qint64 source, qint64 destination);
    qint64 unusedId() const;

    // Writes pending changes (UVs) into the document.
    void flush();

    // The 17 texture channels every surface material has, in the usual channel order.
    static const QList<QByteArray>& textureChannels();

private:
    void readTemplates();
    void readObjects();
    void readConnections();
    FbxGraphObject* makeObject(FbxRecord* record);
    const FbxRecord* templateFor(const QByteArray& typeName, const QByteArray& subclass, const FbxRecord* record) const;

    FbxDocument* m_document;
    std::unique_ptr<FbxGraphObject> m_root;
    std::vector<std::unique_ptr<FbxGraphObject>> m_owned;
    QList<FbxGraphObject*> m_objects;
    QHash<qint64, FbxGraphObject*> m_byId;
    QList<Connection> m_connections;
    QList<FbxRecord*> m_connectionRecords;
    QHash<qint64, QList<int>> m_byDestination;
    QHash<qint64, QList<int>> m_bySource;
    QHash<qint64, qint64> m_parent;
    QHash<QByteArray, QList<QPair<QByteArray, const FbxRecord*>>> m_templates;
    mutable std::map<const FbxGraphObject*, std::unique_ptr<FbxMeshGeometry>> m_meshes;
    QHash<const FbxGraphObject*, QString> m_extracted;
    QString m_modelFolder;
};

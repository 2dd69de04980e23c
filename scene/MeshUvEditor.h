#pragma once

#include <QHash>
#include <QList>
#include <QPointF>
#include <QString>

class FbxDocument;
class FbxMeshGeometry;
class FbxMeshLayer;
class SceneNode;

// The UV element of one mesh as its polygon lists read and rewrite it. Every polygon corner
// (by its polygon-vertex number) resolves to an entry of the element's value array through the
// element's own mapping and index array. New UVs are collected per corner and written on
// commit(): corners that share an entry but were given different values (or were not moved)
// get entries of their own, so no corner takes another's value.
class MeshUvEditor
{
public:
    MeshUvEditor(FbxDocument* document, FbxMeshGeometry* mesh, FbxMeshLayer* element);

    QString name() const;
    // The first problem that makes the element unusable for the corners of these polygons, or a
    // null string. Polygons that are not packed are never rewritten, so their UVs do not matter.
    QString validate(const QList<int>& polygons) const;
    // -1 for a corner that the element does not map (another mapping mode).
    int entry(int corner) const;
    // The stored (u, v) of a corner; (0, 0) for an unmapped one.
    QPointF uv(int corner) const;
    bool hasPendingUv(int corner) const { return m_pending.contains(corner); }
    void setPendingUv(int corner, const QPointF& uv) { m_pending.insert(corner, uv); }
    // Writes the collected UVs into the document; the node is named in the warning logged when a
    // per-control-point element has to become per-corner to keep shared values apart.
    void commit(const SceneNode* node);

    static constexpr double maxCoordinate = 1024.0;

private:
    bool hasConflicts() const;
    void separateSharedEntries();
    void writeValues();
    void writeIndexTopology();
    void setChildArray(const char* name, char binaryType, const QList<double>& values);

    FbxDocument* m_document;
    FbxMeshGeometry* m_mesh;
    FbxMeshLayer* m_element;
    bool m_mapsCorners = false;
    bool m_perCorner = false;
    bool m_direct = false;
    QList<double> m_values;
    QList<qint64> m_indices;
    // Per polygon-vertex: the value entry, -1 when unmapped.
    QList<int> m_entries;
    QHash<int, QPointF> m_pending;
};

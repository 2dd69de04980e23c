/*
 * Decodes a mesh record once, in the constructor, into one flat list of corners and a list of
 * where each polygon starts in it, and wraps the UV and material elements as layers. Polygon
 * queries are then plain index arithmetic on those two lists. UV edits are made in the layers and
 * reach the record only through flush(). The record must outlive this object, which keeps a
 * pointer to it.
 */
#include "FbxMeshGeometry.h"

#include "FbxRecord.h"

#include <limits>

FbxMeshGeometry::FbxMeshGeometry(FbxRecord* record)
    : m_record(record)
{
    const FbxRecord* vertices = record->child("Vertices");
    // Three coordinates make a point: 24 values give 8 points, and an incomplete last point is not
    // counted.
    if (vertices && vertices->value(0))
        m_controlPointCount = int(qMin<qsizetype>(vertices->value(0)->arrayCount() / 3, std::numeric_limits<int>::max()));
    QList<qint64> indices;
    const FbxRecord* polygonVertices = record->child("PolygonVertexIndex");
    if (polygonVertices && polygonVertices->value(0) && polygonVertices->value(0)->toInts(&indices)) {
        m_corners.reserve(indices.size());
        bool open = false;
        // The entries 0, 1, 2, -4, 4, 5, -7 give the corners 0 to 6 and the starts 0 and 4. A last
        // polygon without a closing negative entry still counts and ends with the list.
        for (qint64 index : indices) {
            if (!open)
                m_polygonStarts.append(int(m_corners.size()));
            open = index >= 0;
            // A control point beyond the int range cannot exist; the corner reads as outside the mesh.
            const qint64 point = index < 0 ? ~index : index;
            m_corners.append(point <= std::numeric_limits<int>::max() ? int(point) : -1);
        }
    }
    for (const auto& child : record->children()) {
        if (child->name() == "LayerElementUV")
            m_uvElements.push_back(std::make_unique<FbxMeshLayer>(child.get(), "UV", "UVIndex"));
        else if (child->name() == "LayerElementMaterial")
            m_materialElements.push_back(std::make_unique<FbxMeshLayer>(child.get(), "", "Materials"));
    }
    // Has to follow the loop above, since it searches the UV elements collected there.
    m_layerZeroUv = findLayerZeroUv();
}

int FbxMeshGeometry::polygonSize(int polygon) const
{
    if (polygon < 0 || polygon >= m_polygonStarts.size())
        return -1;
    // The last polygon has no next start and ends at the corner count: starts 0 and 4 with 7
    // corners give the sizes 4 and 3.
    const int end = polygon + 1 < m_polygonStarts.size() ? m_polygonStarts[polygon + 1] : int(m_corners.size());
    return end - m_polygonStarts[polygon];
}

int FbxMeshGeometry::polygonVertexStart(int polygon) const
{
    return polygon >= 0 && polygon < m_polygonStarts.size() ? m_polygonStarts[polygon] : -1;
}

int FbxMeshGeometry::polygonVertex(int polygon, int corner) const
{
    // The size is -1 for a polygon outside the mesh, so the test below rejects any corner and the
    // start is not looked up.
    const int size = polygonSize(polygon);
    if (corner < 0 || corner >= size)
        return -1;
    return m_corners[m_polygonStarts[polygon] + corner];
}

FbxMeshLayer* FbxMeshGeometry::uvElement(int i) const
{
    return i >= 0 && i < int(m_uvElements.size()) ? m_uvElements[i].get() : nullptr;
}

FbxMeshLayer* FbxMeshGeometry::materialElement(int i) const
{
    return i >= 0 && i < int(m_materialElements.size()) ? m_materialElements[i].get() : nullptr;
}

FbxMeshLayer* FbxMeshGeometry::findLayerZeroUv() const
{
    for (const FbxRecord* layer : m_record->childrenNamed("Layer")) {
        if (!layer->value(0) || layer->value(0)->toInt() != 0)
            continue;
        for (const FbxRecord* entry : layer->childrenNamed("LayerElement")) {
            const FbxRecord* type = entry->child("Type");
            const FbxRecord* typedIndex = entry->child("TypedIndex");
            if (!type || !type->value(0) || type->value(0)->toBytes() != "LayerElementUV")
                continue;
            // An entry without a TypedIndex refers to element 0.
            const int wanted = typedIndex && typedIndex->value(0) ? int(typedIndex->value(0)->toInt()) : 0;
            for (const auto& element : m_uvElements)
                if (element->number() == wanted)
                    return element.get();
        }
        // The first layer numbered 0 decides. If it names no existing UV element the mesh has none
        // for textures, and the fallback below does not apply.
        return nullptr;
    }
    return m_uvElements.empty() ? nullptr : m_uvElements.front().get();
}

int FbxMeshGeometry::textureUvIndex(int polygon, int corner) const
{
    const FbxMeshLayer* element = m_layerZeroUv;
    const int start = polygonVertexStart(polygon);
    if (!element || start < 0 || corner < 0 || corner >= polygonSize(polygon))
        return -1;
    if (element->mapping() != FbxMeshLayer::ByPolygonVertex || element->reference() != FbxMeshLayer::IndexToDirect)
        return -1;
    // The index array runs over the corners of the whole mesh: corner 1 of a polygon starting at 4
    // reads entry 5.
    return element->indexAt(start + corner);
}

void FbxMeshGeometry::flush()
{
    for (const auto& element : m_uvElements)
        element->flush();
}

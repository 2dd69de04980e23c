/*
 * The constructor copies each polygon's UV points out of the mesh, flipped in v, and stores the
 * corner number of each point beside it. Both lists share their indexes, so row i, point k means
 * the same corner in each. applyUVTransform moves the cached points and stages the flipped-back
 * results in the UV editor, which keeps the two in step.
 */
#include "PolygonListFbx.h"

#include "Error.h"
#include "FbxMeshGeometry.h"
#include "Logger.h"
#include "MeshFbx.h"
#include "MeshUvEditor.h"
#include "UVTransform.h"

PolygonListFbx::PolygonListFbx(MeshFbx* parent, FbxMeshGeometry* mesh, MeshUvEditor* uvEditor,
                               const QList<int>& polygons, Material* material)
    : PolygonList(parent)
    , m_uvEditor(uvEditor)
    , m_material(material)
{
    m_polygons.reserve(polygons.size());
    m_corners.reserve(polygons.size());
    for (int polygon : polygons) {
        QPolygonF points;
        QList<int> corners;
        const int start = mesh->polygonVertexStart(polygon);
        for (int k = 0; k < mesh->polygonSize(polygon); ++k) {
            const int corner = start + k;
            // A corner without a vertex or UV entry is left out of both lists, so a row can be
            // shorter than its polygon, even empty. The row is still added, or later row numbers
            // would shift.
            if (mesh->polygonVertex(polygon, k) < 0 || uvEditor->entry(corner) < 0)
                continue;
            const QPointF uv = uvEditor->uv(corner);
            points.append(QPointF(uv.x(), 1.0 - uv.y()));
            corners.append(corner);
        }
        m_polygons.append(points);
        m_corners.append(corners);
    }
}

QString PolygonListFbx::logPrefix() const
{
    const QString parentPrefix = parentNode() ? parentNode()->logPrefix() : QString();
    return parentPrefix + QStringLiteral("Polygon[%1]: ").arg(m_polygons.size());
}

QString PolygonListFbx::uvSetName() const
{
    return m_uvEditor->name();
}

void PolygonListFbx::applyUVTransform(int row, const UVTransform& transform)
{
    if (row < 0 || row >= m_polygons.size())
        Logger::throwError(this, QStringLiteral("polygon row %1 does not exist"), QString::number(row));
    const QList<int>& corners = m_corners[row];
    // All corners are checked before the first point moves, so a refused transform leaves the row
    // untouched.
    for (int corner : corners) {
        if (m_uvEditor->hasPendingUv(corner)) {
            Logger::logNodeError(QStringLiteral("PolygonListFbx"), this,
                                 QStringLiteral("polygon row %1 was already moved; the second transform is ignored"),
                                 QString::number(row));
            return;
        }
    }
    QPolygonF& points = m_polygons[row];
    for (int i = 0; i < points.size(); ++i) {
        points[i] = transform.map(points[i]);
        // Undoes the flip: a file v of 0.2 is cached as 0.8, and if moved to 0.6 it is staged as
        // 0.4.
        m_uvEditor->setPendingUv(corners[i], QPointF(points[i].x(), 1.0 - points[i].y()));
    }
}

/*
 * A polygon list that answers the material, UV set name and polygons from its constructor. The
 * material is a plain pointer, not owned, and may be null.
 */
#pragma once

#include "PolygonList.h"
#include "UVTransform.h"

class FakePolygonList : public PolygonList
{
public:
    FakePolygonList(SceneNode* parent, Material* material, const QString& uvSet, const QList<QPolygonF>& polygons)
        : PolygonList(parent), m_material(material), m_uvSet(uvSet), m_polygons(polygons) {}

    QString logPrefix() const override { return QStringLiteral("Polygon: "); }
    QList<QPolygonF> uvPolygons() const override { return m_polygons; }
    Material* material() const override { return m_material; }
    QString uvSetName() const override { return m_uvSet; }
    /* Ignores the transform, so uvPolygons stays as constructed. */
    void applyUVTransform(int, const UVTransform&) override {}

private:
    Material* m_material;
    QString m_uvSet;
    QList<QPolygonF> m_polygons;
};

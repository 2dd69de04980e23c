#include "FixedPolygonList.h"

FixedPolygonList::FixedPolygonList(const QList<QPolygonF>& uvPolygons)
    : PolygonList(nullptr)
    , m_uvPolygons(uvPolygons)
{
}

QString FixedPolygonList::logPrefix() const
{
    return QStringLiteral("fixed polygon list: ");
}

QList<QPolygonF> FixedPolygonList::uvPolygons() const
{
    return m_uvPolygons;
}

Material* FixedPolygonList::material() const
{
    return nullptr;
}

QString FixedPolygonList::uvSetName() const
{
    return QString();
}

void FixedPolygonList::applyUVTransform(int, const UVTransform&)
{
}

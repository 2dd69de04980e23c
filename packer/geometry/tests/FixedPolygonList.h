#pragma once

#include <PolygonList.h>

#include <QList>
#include <QPolygonF>

// A polygon list that serves fixed UV polygons, without a model behind it.
class FixedPolygonList : public PolygonList
{
public:
    explicit FixedPolygonList(const QList<QPolygonF>& uvPolygons);

    QString logPrefix() const override;
    QList<QPolygonF> uvPolygons() const override;
    Material* material() const override;
    QString uvSetName() const override;
    void applyUVTransform(int row, const UVTransform& transform) override;

private:
    QList<QPolygonF> m_uvPolygons;
};

#pragma once

#include "TextureSet.h"

#include <UvShape.h>

#include <QList>

class PolygonList;

// The polygon lists whose materials have equal texture sets, with the packable shapes of
// their UV polygons and the area those shapes cover. Held by shared pointer; the scene owns
// the polygon lists.
class TextureSetGroup
{
public:
    explicit TextureSetGroup(const TextureSet& textureSet);

    // No check for duplicates: a list added twice is there twice.
    void addPolygonList(PolygonList* polygonList);
    // Replaces the shapes and the area; on an exception both stay as they were.
    void computeShapes();

    QList<PolygonList*> polygonLists() const { return m_polygonLists; }
    QList<UvShape> shapes() const { return m_shapes; }
    // Square grid units, exact: half the sum of the shapes' doubled areas, never below 0.
    quint64 area() const { return m_area; }
    TextureSet textureSet() const { return m_textureSet; }

    // Whether some UV of the lists lies outside [0, 1]; raises maxOverflow to the farthest
    // reach and never lowers it. Every list is asked.
    bool hasUvsOutside(double& maxOverflow) const;

    // Half the sum of the doubled areas, clamped to the range of the result.
    static quint64 areaOf(const QList<UvShape>& shapes);

private:
    QList<PolygonList*> m_polygonLists;
    QList<UvShape> m_shapes;
    quint64 m_area = 0;
    TextureSet m_textureSet;
};

#pragma once

#include "ClipperAdapter.h"

#include <QPoint>
#include <QPolygon>

#include <vector>

// Point-in-ring tests for one closed ring that visit only the edges near the point's y: the
// edges are sorted into horizontal strips once. Each test gives exactly the answer of the
// test it stands for, which looks at every edge; worth it when a ring is tested many times.
class RingPointLocator
{
public:
    explicit RingPointLocator(const QPolygon& ring);

    // Clip::pointInPolygon of the point and the ring.
    Clip::PointInPolygonResult locate(const QPoint& point) const;
    // QPolygon::containsPoint of the point with the odd-even rule.
    bool containsOddEven(const QPoint& point) const;

private:
    // The edges whose y range may hold y: [first, last) into m_edges.
    std::pair<const int*, const int*> edgesNear(int y) const;

    QPolygon m_ring;
    qint64 m_top = 0;
    qint64 m_bottom = -1;
    qint64 m_stripHeight = 1;
    std::vector<int> m_stripStarts;
    std::vector<int> m_edges;
};

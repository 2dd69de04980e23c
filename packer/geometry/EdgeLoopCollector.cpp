#include "EdgeLoopCollector.h"

#include "PolygonFunctions.h"

#include <algorithm>
#include <limits>
#include <vector>

EdgeLoopCollector::~EdgeLoopCollector()
{
    for (auto& entry : vertices)
        delete entry.second;
}

QList<QPolygon> EdgeLoopCollector::loops(const QPolygon& ring)
{
    QList<QPolygon> result;
    addEdges(ring);
    buildGraph();
    while (!vertices.empty()) {
        const QPolygon loop = takeLoop(nextLoop());
        if (polygonDoubleArea(loop) != 0)
            result.append(removeCollinearVertices(loop));
        prune();
    }
    return result;
}

void EdgeLoopCollector::addEdges(const QPolygon& ring)
{
    if (ring.isEmpty())
        return;
    QPoint a = ring.last();
    for (const QPoint& b : ring) {
        points.insert(b);
        edges.append(Edge{a, b});
        a = b;
    }
}

void EdgeLoopCollector::buildGraph()
{
    // Points sorted by x then y, so that the points that can lie on an edge are found by
    // a range search over the edge's x extent instead of a scan of all points.
    std::vector<QPoint> sorted(points.cbegin(), points.cend());
    std::sort(sorted.begin(), sorted.end(), PointLess());

    QList<Edge> work = edges;
    edges.clear();
    for (qsizetype i = 0; i < work.size(); ++i) {
        const Edge edge = work[i];
        const QLine segment(edge.from, edge.to);
        const int minX = std::min(edge.from.x(), edge.to.x());
        const int maxX = std::max(edge.from.x(), edge.to.x());
        auto it = std::lower_bound(sorted.begin(), sorted.end(),
                                   QPoint(minX, std::numeric_limits<int>::min()), PointLess());
        bool split = false;
        for (; it != sorted.end() && it->x() <= maxX; ++it) {
            const QPoint p = *it;
            if (p != edge.from && p != edge.to && isPointOnSegment(segment, p)) {
                work.append(Edge{edge.from, p});
                work.append(Edge{p, edge.to});
                split = true;
                break;
            }
        }
        if (!split)
            vertex(edge.from)->next.append(vertex(edge.to));
    }
}

EdgeLoopCollector::Vertex* EdgeLoopCollector::vertex(const QPoint& p)
{
    auto it = vertices.find(p);
    if (it != vertices.end())
        return it->second;
    Vertex* v = new Vertex;
    v->point = p;
    vertices.emplace(p, v);
    return v;
}

QList<EdgeLoopCollector::Vertex*> EdgeLoopCollector::nextLoop()
{
    Vertex* v = vertices.begin()->second;
    QList<Vertex*> walk;
    int step = 1;
    for (;;) {
        walk.append(v);
        if (v->mark != -1)
            break;
        v->mark = step++;
        v = v->next.first();
    }
    return walk.mid(walk.last()->mark);
}

QPolygon EdgeLoopCollector::takeLoop(const QList<Vertex*>& loop)
{
    QPolygon ring;
    ring.reserve(loop.size());
    for (qsizetype i = 0; i < loop.size(); ++i) {
        Vertex* u = loop[i];
        Vertex* w = loop[(i + 1) % loop.size()];
        ring.append(u->point);
        u->next.removeOne(w);
    }
    return ring;
}

void EdgeLoopCollector::prune()
{
    for (auto it = vertices.begin(); it != vertices.end();) {
        it->second->mark = -1;
        if (it->second->next.isEmpty()) {
            delete it->second;
            it = vertices.erase(it);
        } else {
            ++it;
        }
    }
}

QPolygon EdgeLoopCollector::nextLoopPolygon()
{
    if (vertices.empty())
        return QPolygon();
    return takeLoop(nextLoop());
}

#pragma once

#include <QList>
#include <QPoint>
#include <QPolygon>
#include <QSet>

#include <map>

// Splits one ring that touches itself, runs back over its own edges or leaves spikes into
// closed loops that pass each point only once. Edges are cut at every point of the ring that
// lies on them; edges that cross without sharing a point are not split. Used once per ring.
class EdgeLoopCollector
{
public:
    struct Edge
    {
        QPoint from;
        QPoint to;
    };

    struct Vertex
    {
        int mark = -1;
        QPoint point;
        // Targets of the outgoing edge pieces in linking order; may repeat.
        QList<Vertex*> next;
    };

    EdgeLoopCollector() = default;
    EdgeLoopCollector(const EdgeLoopCollector&) = delete;
    EdgeLoopCollector& operator=(const EdgeLoopCollector&) = delete;
    ~EdgeLoopCollector();

    // The loops of non-zero area, without collinear vertices.
    QList<QPolygon> loops(const QPolygon& ring);

    void addEdges(const QPolygon& ring);
    void buildGraph();
    Vertex* vertex(const QPoint& p);
    // One closed loop, walking from the smallest point along first remaining edges; the
    // graph must hold a vertex.
    QList<Vertex*> nextLoop();
    // The loop as a ring; its edges are used up.
    QPolygon takeLoop(const QList<Vertex*>& loop);
    // Clears the marks and drops vertices without outgoing edges.
    void prune();
    // takeLoop of nextLoop: the next loop as it stands, zero-area and collinear points kept;
    // empty when no edge is left.
    QPolygon nextLoopPolygon();

private:
    struct PointLess
    {
        bool operator()(const QPoint& a, const QPoint& b) const
        {
            return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y());
        }
    };
    using EdgeMap = std::map<QPoint, Vertex*, PointLess>;

    QList<Edge> edges;
    QSet<QPoint> points;
    EdgeMap vertices;
};

#include "MergeAlongSharedEdges.h"

#include "PolygonFunctions.h"

#include <QHash>

#include <algorithm>
#include <map>
#include <vector>

namespace {

struct DirectedEdge
{
    QPoint from;
    QPoint to;

    bool operator==(const DirectedEdge& other) const = default;
};

// An edge and its reverse share a bucket.
size_t qHash(const DirectedEdge& edge, size_t seed)
{
    return ::qHash(edge.from, seed) ^ ::qHash(edge.to, seed);
}

bool edgeLess(const DirectedEdge& a, const DirectedEdge& b)
{
    if (qPointLess(a.from, b.from))
        return true;
    if (qPointLess(b.from, a.from))
        return false;
    return qPointLess(a.to, b.to);
}

struct PointLess
{
    bool operator()(const QPoint& a, const QPoint& b) const { return qPointLess(a, b); }
};

QList<DirectedEdge> unsharedEdges(const QList<QPolygon>& polygons)
{
    QHash<DirectedEdge, int> counts;
    counts.reserve(polygons.size() * 4);
    for (const QPolygon& polygon : polygons) {
        const qsizetype n = polygon.size();
        for (qsizetype i = 0; i < n; ++i) {
            const DirectedEdge edge{polygon[i], polygon[(i + 1) % n]};
            const auto reverse = counts.find(DirectedEdge{edge.to, edge.from});
            if (reverse != counts.end()) {
                if (--reverse.value() == 0)
                    counts.erase(reverse);
            } else {
                ++counts[edge];
            }
        }
    }
    QList<DirectedEdge> edges;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        for (int copy = 0; copy < it.value(); ++copy)
            edges.append(it.key());
    std::sort(edges.begin(), edges.end(), edgeLess);
    return edges;
}

} // namespace

QList<QPolygon> mergeAlongSharedEdges(const QList<QPolygon>& polygons)
{
    // Ends per start point in ascending order; the greatest end is taken first.
    std::map<QPoint, std::vector<QPoint>, PointLess> ends;
    for (const DirectedEdge& edge : unsharedEdges(polygons))
        ends[edge.from].push_back(edge.to);

    QList<QPolygon> loops;
    while (!ends.empty()) {
        const QPoint start = ends.begin()->first;
        QPoint current = start;
        QPolygon loop;
        for (;;) {
            const auto entry = ends.find(current);
            if (entry == ends.end())
                break;
            loop.append(current);
            current = entry->second.back();
            entry->second.pop_back();
            if (entry->second.empty())
                ends.erase(entry);
            if (current == start)
                break;
        }
        if (loop.size() > 2)
            loops.append(loop);
    }
    return loops;
}

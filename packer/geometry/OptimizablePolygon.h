#pragma once

#include <QPolygon>

// The ring a polygon optimiser stage works on. Indices are cyclic: -1 is the last point and
// count() the first, so stages can look ahead and back without bounds checks.
class OptimizablePolygon
{
public:
    explicit OptimizablePolygon(const QPolygon& polygon);
    OptimizablePolygon(const OptimizablePolygon&) = delete;
    OptimizablePolygon& operator=(const OptimizablePolygon&) = delete;
    virtual ~OptimizablePolygon();

    // Replaces the whole ring.
    void assign(const QPolygon& polygon);

    QPoint at(int i) const { return first[wrap(i)]; }
    void setAt(int i, const QPoint& point);
    void removeAt(int i);
    int count() const { return int(points.size()); }
    // Points from index a forward to index b inclusive; b is raised by count() until b >= a.
    QPolygon range(int a, int b) const;
    QPolygon polygon() const { return points; }
    void clear();
    bool hasPositiveOrientation() const;

private:
    int wrap(int i) const
    {
        const int n = count();
        const int r = i % n;
        return r < 0 ? r + n : r;
    }
    void refresh() { first = points.constData(); }

    QPolygon points;
    const QPoint* first = nullptr;
};

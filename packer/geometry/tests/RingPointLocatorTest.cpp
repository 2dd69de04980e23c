#include "ClipperGeometry.h"
#include "RingPointLocator.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Rings of every kind the merger meets: small and self-intersecting, long and wobbly with
// horizontal runs, and zig-zags that run up and down across the whole height.
QList<QPolygon> sampleRings(std::mt19937& rng)
{
    std::uniform_int_distribution<int> coordinate(-50, 50);
    QList<QPolygon> rings{QPolygon(), QPolygon({QPoint(0, 0), QPoint(5, 5)}),
                          QPolygon({QPoint(0, 0), QPoint(10, 0), QPoint(10, 10), QPoint(0, 10)})};
    for (int count : {3, 5, 12, 40}) {
        QPolygon ring;
        for (int i = 0; i < count; ++i)
            ring << QPoint(coordinate(rng), coordinate(rng));
        rings << ring;
    }
    QPolygon staircase;
    for (int i = 0; i < 200; ++i)
        staircase << QPoint(i, i / 2) << QPoint(i + 1, i / 2);
    staircase << QPoint(200, 150) << QPoint(0, 150);
    rings << staircase;
    QPolygon zigzag;
    for (int i = 0; i < 300; ++i)
        zigzag << QPoint(i * 3, i % 2 == 0 ? 0 : 100);
    zigzag << QPoint(900, 200) << QPoint(0, 200);
    rings << zigzag;
    return rings;
}

TEST(RingPointLocator, answersLikeTheTestsItStandsFor)
{
    std::mt19937 rng(3);
    for (const QPolygon& ring : sampleRings(rng)) {
        const RingPointLocator locator(ring);
        Clip::Path64 path;
        polygonToPath(ring, path, 1);
        QPolygon probes = ring;
        const QRect bounds = ring.boundingRect().adjusted(-3, -3, 3, 3);
        for (qsizetype i = 0; i < ring.size(); ++i)
            probes << (ring[i] + ring[(i + 1) % ring.size()]) / 2;
        std::uniform_int_distribution<int> x(bounds.left(), bounds.right()), y(bounds.top(), bounds.bottom());
        for (int i = 0; i < 2000; ++i)
            probes << QPoint(x(rng), y(rng));
        for (const QPoint& p : probes) {
            ASSERT_EQ(locator.locate(p), Clip::pointInPolygon(scaledPoint(p.x(), p.y(), 1), path))
                << ring.size() << " points, at " << p.x() << "," << p.y();
            ASSERT_EQ(locator.containsOddEven(p), ring.containsPoint(p, Qt::OddEvenFill))
                << ring.size() << " points, at " << p.x() << "," << p.y();
        }
    }
}

} // namespace

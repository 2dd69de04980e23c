#include "MergeAlongSharedEdges.h"
#include "PolygonFunctions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

QPolygon poly(std::initializer_list<QPoint> points)
{
    return QPolygon(QList<QPoint>(points));
}

QPolygon quad(int x, int y)
{
    return poly({{x, y}, {x + 10, y}, {x + 10, y + 10}, {x, y + 10}});
}

TEST(MergeAlongSharedEdges, cases)
{
    struct Case
    {
        const char* name;
        QList<QPolygon> input;
        QList<QPolygon> expected;
    };
    const QList<Case> cases{
        {"shared diagonal",
         {poly({{0, 0}, {10, 0}, {10, 10}}), poly({{0, 0}, {10, 10}, {0, 10}})},
         {poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}})}},
        {"single polygon from its smallest point", {poly({{10, 0}, {10, 10}, {0, 0}})},
         {poly({{0, 0}, {10, 0}, {10, 10}})}},
        {"identical polygons do not cancel", {quad(0, 0), quad(0, 0)}, {quad(0, 0), quad(0, 0)}},
        {"squares touching at a corner",
         {quad(0, 0), quad(10, 10)},
         {poly({{0, 0}, {10, 0}, {10, 10}, {20, 10}, {20, 20}, {10, 20}, {10, 10}, {0, 10}})}},
        {"short loops dropped", {poly({{0, 0}, {5, 5}})}, {}},
        {"empty", {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mergeAlongSharedEdges(c.input), c.expected) << c.name;
}

TEST(MergeAlongSharedEdges, ringAroundAHole)
{
    QList<QPolygon> ring;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            if (x != 1 || y != 1)
                ring.append(quad(10 * x, 10 * y));
    const QList<QPolygon> loops = mergeAlongSharedEdges(ring);
    ASSERT_EQ(loops.size(), 2);
    EXPECT_EQ(loops[0].first(), QPoint(0, 0));
    EXPECT_EQ(loops[0].size(), 12);
    EXPECT_EQ(polygonDoubleArea(loops[0]), 1800);
    EXPECT_EQ(loops[1], poly({{10, 10}, {10, 20}, {20, 20}, {20, 10}}));
    EXPECT_EQ(polygonDoubleArea(loops[1]), -200);
}

TEST(MergeAlongSharedEdges, gridOfTrianglesKeepsItsArea)
{
    QList<QPolygon> triangles;
    qint64 area = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const QPoint a(x * 4, y * 4), b(x * 4 + 4, y * 4), c(x * 4 + 4, y * 4 + 4), d(x * 4, y * 4 + 4);
            triangles << poly({a, b, c}) << poly({a, c, d});
            area += 32;
        }
    const QList<QPolygon> loops = mergeAlongSharedEdges(triangles);
    ASSERT_EQ(loops.size(), 1);
    EXPECT_EQ(polygonDoubleArea(loops[0]), area);
    EXPECT_EQ(removeCollinearVertices(loops[0]).size(), 4);
}

} // namespace

namespace {

// Edges cancel by count, and loops are traced from the sorted edges, so the order of the
// faces changes nothing; doubled faces keep their edges.
TEST(MergeAlongSharedEdges, resultDoesNotDependOnFaceOrder)
{
    std::mt19937 rng(8);
    std::bernoulli_distribution keep(0.7);
    QList<QPolygon> faces;
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            if (keep(rng))
                faces << poly({{x * 10, y * 10}, {x * 10 + 10, y * 10}, {x * 10 + 10, y * 10 + 10}})
                      << poly({{x * 10, y * 10}, {x * 10 + 10, y * 10 + 10}, {x * 10, y * 10 + 10}});
    faces << faces.first();
    const QList<QPolygon> loops = mergeAlongSharedEdges(faces);
    for (int round = 0; round < 5; ++round) {
        std::shuffle(faces.begin(), faces.end(), rng);
        EXPECT_EQ(mergeAlongSharedEdges(faces), loops);
    }
}

} // namespace

/*
 * Checks a single texture set group: the exact integer area of its shapes, the shapes made from
 * its polygon lists, and the test for UVs outside the unit square. Area cases build shapes
 * directly on the integer grid, while the others go through a TestScene and UV polygons. A group
 * collects lists first and has neither shapes nor area until computeShapes runs. One test calls
 * PolygonsToShapes itself and reads the warnings it prints.
 */
#include "TestScene.h"
#include "TextureSetGroup.h"

#include <PolygonsToShapes.h>

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>

namespace {

// The corners run so that the shoelace sum is positive; reversed() turns the same rectangle into
// one with a negative sum, as the holes below need.
QPolygon rect(int x, int y, int w, int h)
{
    return QPolygon({QPoint(x, y), QPoint(x + w, y), QPoint(x + w, y + h), QPoint(x, y + h)});
}

QPolygon reversed(QPolygon polygon)
{
    std::reverse(polygon.begin(), polygon.end());
    return polygon;
}

UvShape uvShape(const QPolygon& outline, const QList<QPolygon>& holes = {})
{
    return UvShape(PolyShape(outline, holes, QSize(0, 0)), {});
}

TEST(TextureSetGroup, AreaIsExact)
{
    // A triangle of doubled area 1: two of them make area 1 only when halved at the end.
    const QPolygon halfUnit({QPoint(0, 0), QPoint(1, 0), QPoint(0, 1)});
    // The area of a square with sides of 2^20 steps, which is one whole UV unit.
    const qint64 two40 = qint64(1) << 40;
    const int maxInt = std::numeric_limits<int>::max();
    struct Case
    {
        const char* name;
        QList<UvShape> shapes;
        quint64 area;
    };
    // The sum is signed over all shapes and only the total is raised to 0: 100 + (4 - 400) = -296
    // gives 0, where raising single shapes would give 100. In the last case one square covers
    // (2^31 - 1)^2, just under 2^62, so four still fit 64 bits and the fifth goes beyond. Its
    // corners run from -2^30 to 2^30 - 1 and so stay within int.
    const QList<Case> cases = {
        {"no shapes", {}, 0},
        {"whole unit square and one unit", {uvShape(rect(0, 0, 1 << 20, 1 << 20)), uvShape(rect(5, 5, 1, 1))},
         quint64(two40) + 1},
        {"odd doubled areas halved once", {uvShape(halfUnit), uvShape(halfUnit.translated(3, 3))}, 1},
        {"single odd doubled area rounds down", {uvShape(halfUnit)}, 0},
        {"hole larger than its outline", {uvShape(rect(0, 0, 2, 2), {reversed(rect(-5, -5, 10, 10))})}, 0},
        {"negative shape against a positive one",
         {uvShape(rect(0, 0, 10, 10)), uvShape(rect(20, 0, 2, 2), {reversed(rect(15, -5, 20, 20))})}, 0},
        {"beyond 64 bits saturates", QList<UvShape>(5, uvShape(rect(-(1 << 30), -(1 << 30), maxInt, maxInt))),
         std::numeric_limits<quint64>::max()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextureSetGroup::areaOf(c.shapes), c.area);
    }
}

TEST(TextureSetGroup, ComputesShapesOfItsPolygonLists)
{
    TestScene scene;
    const TextureSet set = textureSet({{"Albedo", "/t/a.png", 256, 256}});
    TextureSetGroup group(set);
    EXPECT_EQ(group.area(), 0u);
    EXPECT_TRUE(group.shapes().isEmpty());
    group.addPolygonList(scene.polygonList(set, {uvRect(0, 0, 0.25, 0.5)}));
    group.addPolygonList(scene.polygonList(set, {uvRect(0.5, 0.5, 0.5, 0.25)}));
    group.computeShapes();
    EXPECT_EQ(group.shapes().size(), 2);
    // Both rectangles cover 2^18 * 2^19 = 2^37 grid units, together 2^38.
    EXPECT_EQ(group.area(), quint64(1) << 38);
    EXPECT_EQ(group.textureSet(), set);
    EXPECT_EQ(group.polygonLists().size(), 2);

    // Computing again replaces the shapes instead of adding to them.
    group.computeShapes();
    EXPECT_EQ(group.shapes().size(), 2);
    EXPECT_EQ(group.area(), quint64(1) << 38);
}

TEST(TextureSetGroup, PlaceholderWarningsNameTheMeshAndMaterial)
{
    TestScene scene;
    const TextureSet set = textureSet({{"Albedo", "/t/a.png", 64, 64}});
    // One grid step in UV units, so that the corners of the flat triangle land on whole grid
    // points.
    const double unit = 1.0 / PolygonsToShapes::gridSize;
    // A flat triangle that runs through its middle covers nothing; a UV beyond the grid cannot
    // go onto it.
    const QPolygonF flat({{1000 * unit, 0}, {500 * unit, 500 * unit}, {0, 1000 * unit}});
    const QPolygonF far({{2000, 0}, {2001, 0}, {2001, 1}});
    TestPolygonList* list = scene.polygonList(scene.mesh("hull"), scene.material(set), {flat, far});
    // Capturing has to start before convert, because the warnings are read back from stderr.
    testing::internal::CaptureStderr();
    // A polygon that cannot be converted still yields a shape, so the count of results matches the
    // count of polygons.
    EXPECT_EQ(PolygonsToShapes().convert({list}, QSize()).size(), 2);
    std::istringstream log(testing::internal::GetCapturedStderr());
    int warnings = 0;
    for (std::string line; std::getline(log, line);) {
        // Other output may share the stream, so only lines that mention a placeholder are counted.
        if (line.find("placeholder") == std::string::npos)
            continue;
        ++warnings;
        EXPECT_NE(line.find("mesh 'hull', material 'material':"), std::string::npos) << line;
    }
    EXPECT_EQ(warnings, 2);
}

TEST(TextureSetGroup, KeepsDuplicatePolygonLists)
{
    TestScene scene;
    const TextureSet set = textureSet({{"Albedo", "/t/a.png", 64, 64}});
    TestPolygonList* list = scene.polygonList(set, {uvRect(0, 0, 0.5, 0.5)});
    TextureSetGroup group(set);
    group.addPolygonList(list);
    group.addPolygonList(list);
    EXPECT_EQ(group.polygonLists(), QList<PolygonList*>({list, list}));
}

TEST(TextureSetGroup, UvsOutside)
{
    TestScene scene;
    const TextureSet set = textureSet({{"Albedo", "/t/a.png", 64, 64}});
    struct Case
    {
        const char* name;
        QList<QList<QPolygonF>> lists;
        // The overflow is passed in and out: it comes back as the larger of the entry value and
        // what the group finds. A width of 1.2 overflows by 0.2, which leaves an entry value of
        // 0.5 as it is, yet the result is still true.
        double overflowOnEntry;
        bool outside;
        double overflowOnReturn;
    };
    const QList<Case> cases = {
        {"no polygon lists", {}, 0.25, false, 0.25},
        {"inside", {{uvRect(0, 0, 1, 1)}}, 0.0, false, 0.0},
        {"smaller overflow than on entry", {{uvRect(0, 0, 1.2, 1)}}, 0.5, true, 0.5},
        {"every list is asked", {{uvRect(-0.125, 0, 1, 1)}, {uvRect(0, 0, 1, 1)}, {uvRect(0, 0, 1, 1.25)}}, 0.0,
         true, 0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextureSetGroup group(set);
        for (const QList<QPolygonF>& polygons : c.lists)
            group.addPolygonList(scene.polygonList(set, polygons));
        double overflow = c.overflowOnEntry;
        EXPECT_EQ(group.hasUvsOutside(overflow), c.outside);
        EXPECT_DOUBLE_EQ(overflow, c.overflowOnReturn);
    }
}

} // namespace

#include "MinkowskiDifference.h"

#include "ClipperGeometry.h"
#include "GeometryTestSupport.h"
#include "PolygonFunctions.h"

#include <gtest/gtest.h>

using namespace GeometryTestSupport;

namespace {

Clip::Path64 regularPath(int count, qint64 cx, qint64 cy, double radius)
{
    Clip::Path64 path;
    for (int i = 0; i < count; ++i) {
        const double angle = 2 * M_PI * i / count;
        path.emplace_back(cx + qint64(std::lround(radius * std::cos(angle))),
                          cy + qint64(std::lround(radius * std::sin(angle))));
    }
    return path;
}

Clip::Path64 translated(const Clip::Path64& path, const Clip::Point64& by)
{
    Clip::Path64 result = path;
    translatePath(result, by);
    return result;
}

// Brute force: does the pattern moved by t touch or cross the path's boundary, and does it lie inside?
bool boundariesMeet(const Clip::Path64& path, const Clip::Path64& movedPattern)
{
    for (size_t i = 0; i < path.size(); ++i) {
        const Clip::Point64& a = path[i];
        const Clip::Point64& b = path[(i + 1) % path.size()];
        for (size_t j = 0; j < movedPattern.size(); ++j) {
            const Clip::Point64& c = movedPattern[j];
            const Clip::Point64& d = movedPattern[(j + 1) % movedPattern.size()];
            if (segmentsIntersect(QLine(int(a.X), int(a.Y), int(b.X), int(b.Y)),
                                  QLine(int(c.X), int(c.Y), int(d.X), int(d.Y)), true))
                return true;
        }
    }
    return false;
}

bool fitsInside(const Clip::Path64& path, const Clip::Path64& pattern, const Clip::Point64& t)
{
    const Clip::Path64 moved = translated(pattern, t);
    return !boundariesMeet(path, moved) && windingNumber(moved.front(), {path}) > 0;
}

double xorArea(const Clip::Paths64& a, const Clip::Paths64& b)
{
    Clip::Paths64 symmetric;
    Clip::booleanOp(Clip::ClipType::Xor, a, b, Clip::FillRule::Positive, symmetric);
    return std::abs(absoluteArea(symmetric));
}

TEST(MinkowskiDifference, emptyInputsGiveEmptyResults)
{
    const Clip::Path64 square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    for (int mode : {0, 1, 2}) {
        EXPECT_TRUE(minkowskiDiffBatched({}, square, mode).empty());
        EXPECT_TRUE(minkowskiDiffBatched(square, {}, mode).empty());
    }
}

TEST(MinkowskiDifference, parallelThresholdIsFourBatches)
{
    const Clip::Path64 pattern = regularPath(12, 0, 0, 500);
    const QList<Clip::Paths64> three
        = splitIntoBatches(Clip::minkowskiDiffQuadrilaterals(pattern, regularPath(32, 0, 0, 5000)), 128);
    const QList<Clip::Paths64> four
        = splitIntoBatches(Clip::minkowskiDiffQuadrilaterals(regularPath(11, 0, 0, 500), regularPath(35, 0, 0, 5000)),
                           128);
    ASSERT_EQ(three.size(), 3);
    EXPECT_EQ(three.last().size(), 128u);
    ASSERT_EQ(four.size(), 4);
    EXPECT_EQ(four.last().size(), 1u);
    EXPECT_FALSE(batchesRunInParallel(1, three.size()));
    EXPECT_TRUE(batchesRunInParallel(1, four.size()));
    EXPECT_FALSE(batchesRunInParallel(0, four.size()));
    EXPECT_TRUE(batchesRunInParallel(7, four.size()));
}

TEST(MinkowskiDifference, batchHelpers)
{
    const Clip::Paths64 paths{{{0, 0}, {4, 0}, {4, 4}}, {{0, 0}, {4, 4}, {4, 0}}, {{0, 0}, {2, 2}, {4, 4}}, {{1, 1}}};
    const QList<QPolygon> positive = pathsToPositivePolygons(paths);
    ASSERT_EQ(positive.size(), 2);
    EXPECT_GT(polygonDoubleArea(positive[0]), 0);
    EXPECT_GT(polygonDoubleArea(positive[1]), 0);

    Clip::Paths64 out{{{9, 9}}};
    appendReversedNegativePaths(paths, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1], (Clip::Path64{{4, 0}, {4, 4}, {0, 0}}));

    EXPECT_EQ(splitIntoBatches(paths, 3).size(), 2);
    EXPECT_TRUE(splitIntoBatches({}, 3).isEmpty());
    EXPECT_EQ(concatBatches(splitIntoBatches(paths, 3)), paths);

    // Two unit squares sharing an edge become one rectangle.
    Clip::Paths64 batch{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{10, 0}, {20, 0}, {20, 10}, {10, 10}}};
    unionBatch(batch);
    EXPECT_EQ(batch, (Clip::Paths64{{{0, 0}, {20, 0}, {20, 10}, {0, 10}}}));
}

TEST(MinkowskiDifference, modesAgree)
{
    std::mt19937 rng(13);
    for (int round = 0; round < 6; ++round) {
        const Clip::Path64 path = randomStarPath(rng, 24 + 6 * round, 0, 0, 300000, 500000);
        const Clip::Path64 pattern = randomStarPath(rng, 10 + round, 0, 0, 30000, 90000);
        const Clip::Paths64 sequential = minkowskiDiffBatched(pattern, path, 0);
        const Clip::Paths64 parallel = minkowskiDiffBatched(pattern, path, 1);
        const Clip::Paths64 library = minkowskiDiffBatched(pattern, path, 2);
        EXPECT_EQ(parallel, sequential) << "round " << round;
        EXPECT_TRUE(isCanonical(parallel));
        EXPECT_FALSE(sequential.empty());
        // The library's single union rounds crossings on its own; the regions agree up to that.
        EXPECT_LT(xorArea(sequential, library), 1e-6 * std::abs(absoluteArea(library)));
    }
}

TEST(MinkowskiDifference, sweepAndInnerRegionAgreeWithBruteForcePlacement)
{
    std::mt19937 rng(29);
    for (int round = 0; round < 6; ++round) {
        const Clip::Path64 path = randomStarPath(rng, 20 + 3 * round, 0, 0, 20000, 40000);
        const Clip::Path64 pattern = randomStarPath(rng, 5 + round, 0, 0, 2000, 6000);
        const Clip::Paths64 sweep = minkowskiDiffBatched(pattern, path, 1);
        Clip::Paths64 inner;
        minkowskiDiffInnerRegion({pattern}, path, inner);
        Clip::Paths64 all = sweep;
        all.insert(all.end(), inner.begin(), inner.end());
        for (int sample = 0; sample < 250; ++sample) {
            const Clip::Point64 t = randomPoint(rng, -50000, 50000);
            if (distanceToEdges(t, all) < 5)
                continue;
            const Clip::Path64 moved = translated(pattern, t);
            ASSERT_EQ(windingNumber(t, sweep) > 0, boundariesMeet(path, moved)) << "round " << round;
            ASSERT_EQ(insideEvenOdd(t, inner), fitsInside(path, pattern, t)) << "round " << round;
        }
    }
}

TEST(MinkowskiDifference, innerRegionOfSeveralPatterns)
{
    const Clip::Path64 path = regularPath(40, 0, 0, 30000);
    const Clip::Path64 first = regularPath(6, 0, 0, 4000);
    const Clip::Path64 second = regularPath(5, 9000, 0, 3000);

    Clip::Paths64 none{{{1, 1}}};
    minkowskiDiffInnerRegion({}, path, none);
    EXPECT_TRUE(none.empty());

    Clip::Paths64 single, viaInnerPaths;
    minkowskiDiffInnerRegion({first}, path, single);
    minkowskiDiffInnerPaths(first, path, viaInnerPaths);
    EXPECT_EQ(single, viaInnerPaths);

    Clip::Paths64 both;
    minkowskiDiffInnerRegion({first, second}, path, both);
    std::mt19937 rng(3);
    for (int sample = 0; sample < 300; ++sample) {
        const Clip::Point64 t = randomPoint(rng, -35000, 35000);
        if (distanceToEdges(t, both) < 5)
            continue;
        ASSERT_EQ(insideEvenOdd(t, both), fitsInside(path, first, t) && fitsInside(path, second, t));
    }

    Clip::Paths64 appended{{{7, 7}}};
    minkowskiDiffPaths({first, second}, path, appended);
    const Clip::Paths64 firstPart = minkowskiDiffBatched(first, path, 1);
    const Clip::Paths64 secondPart = minkowskiDiffBatched(second, path, 1);
    ASSERT_EQ(appended.size(), 1 + firstPart.size() + secondPart.size());
    EXPECT_EQ(appended[0], (Clip::Path64{{7, 7}}));
    EXPECT_EQ(Clip::Paths64(appended.begin() + 1, appended.begin() + 1 + qsizetype(firstPart.size())), firstPart);
    EXPECT_EQ(appended.back(), secondPart.back());
}

} // namespace

#include "MinkowskiDifference.h"

#include "ClipperGeometry.h"
#include "MergeAlongSharedEdges.h"
#include "PolygonFunctions.h"

#include <QException>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <exception>

Clip::Paths64 minkowskiDiffBatched(const Clip::Path64& pattern, const Clip::Path64& path, int mode)
{
    if (mode == 2) {
        Clip::Paths64 result;
        Clip::minkowskiDiff(pattern, path, result);
        return result;
    }
    QList<Clip::Paths64> batches
        = splitIntoBatches(Clip::minkowskiDiffQuadrilaterals(pattern, path), minkowskiBatchSize);
    processBatches(batches, !batchesRunInParallel(mode, batches.size()));
    Clip::Paths64 result = concatBatches(batches);
    clipUnion(result, Clip::FillRule::NonZero);
    return result;
}

bool batchesRunInParallel(int mode, qsizetype batchCount)
{
    return mode != 0 && batchCount > 3;
}

QList<Clip::Paths64> splitIntoBatches(const Clip::Paths64& paths, int n)
{
    QList<Clip::Paths64> batches;
    batches.reserve(qsizetype((paths.size() + size_t(n) - 1) / size_t(n)));
    for (size_t first = 0; first < paths.size(); first += size_t(n)) {
        const size_t last = std::min(paths.size(), first + size_t(n));
        batches.append(Clip::Paths64(paths.begin() + qsizetype(first), paths.begin() + qsizetype(last)));
    }
    return batches;
}

void processBatches(QList<Clip::Paths64>& batches, bool sequential)
{
    if (sequential) {
        for (Clip::Paths64& batch : batches)
            unionBatch(batch);
        return;
    }
    batches.detach();
    try {
        QtConcurrent::blockingMap(QThreadPool::globalInstance(), batches, unionBatch);
    } catch (const QUnhandledException& wrapped) {
        // Qt wraps foreign exceptions; callers see the batch's own exception, as in the sequential case.
        if (wrapped.exception())
            std::rethrow_exception(wrapped.exception());
        throw;
    }
}

Clip::Paths64 concatBatches(const QList<Clip::Paths64>& batches)
{
    size_t total = 0;
    for (const Clip::Paths64& batch : batches)
        total += batch.size();
    Clip::Paths64 all;
    all.reserve(total);
    for (const Clip::Paths64& batch : batches)
        all.insert(all.end(), batch.begin(), batch.end());
    return all;
}

void unionBatch(Clip::Paths64& batch)
{
    polygonsToPaths(mergeAlongSharedEdges(pathsToPositivePolygons(batch)), batch, 1);
    clipUnion(batch, Clip::FillRule::NonZero);
}

QList<QPolygon> pathsToPositivePolygons(const Clip::Paths64& paths)
{
    QList<QPolygon> polygons;
    polygons.reserve(qsizetype(paths.size()));
    for (const Clip::Path64& path : paths) {
        const QPolygon polygon = pathToPolygon(path, 1);
        const qint64 area = polygonDoubleArea(polygon);
        if (area != 0)
            polygons.append(area < 0 ? reversedPolygon(polygon) : polygon);
    }
    return polygons;
}

void minkowskiDiffPaths(const Clip::Paths64& patterns, const Clip::Path64& path, Clip::Paths64& out)
{
    for (const Clip::Path64& pattern : patterns) {
        const Clip::Paths64 difference = minkowskiDiffBatched(pattern, path, 1);
        out.insert(out.end(), difference.begin(), difference.end());
    }
}

void minkowskiDiffInnerRegion(const Clip::Paths64& patterns, const Clip::Path64& path, Clip::Paths64& out)
{
    Clip::Paths64 accumulator;
    for (size_t i = 0; i < patterns.size(); ++i) {
        Clip::Paths64 inner;
        appendReversedNegativePaths(minkowskiDiffBatched(patterns[i], path, 1), inner);
        if (i == 0)
            accumulator = std::move(inner);
        else
            clipIntersection(accumulator, inner, accumulator);
    }
    out = std::move(accumulator);
}

void minkowskiDiffInnerPaths(const Clip::Path64& pattern, const Clip::Path64& path, Clip::Paths64& out)
{
    appendReversedNegativePaths(minkowskiDiffBatched(pattern, path, 1), out);
}

void appendReversedNegativePaths(const Clip::Paths64& in, Clip::Paths64& out)
{
    for (const Clip::Path64& path : in)
        if (Clip::area(path) < 0)
            out.emplace_back(path.rbegin(), path.rend());
}

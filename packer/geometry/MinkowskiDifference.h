#pragma once

// Minkowski differences of fixed-point paths, united in batches. The quadrilaterals that
// make up a difference are united 128 at a time (in parallel on the global thread pool
// from 4 batches on), then the batch results once more. Coordinates of the inputs and of
// their differences must fit an int, since batches are merged as QPolygons.

#include "ClipperAdapter.h"

#include <QList>
#include <QPolygon>

constexpr int minkowskiBatchSize = 128;

// Mode 2: the library's own difference. Mode 0: batches on the calling thread. Any other
// mode: batches in parallel when there are more than 3. Exceptions of a batch reach the
// caller as thrown, in every mode.
Clip::Paths64 minkowskiDiffBatched(const Clip::Path64& pattern, const Clip::Path64& path, int mode);
bool batchesRunInParallel(int mode, qsizetype batchCount);

QList<Clip::Paths64> splitIntoBatches(const Clip::Paths64& paths, int n);
void processBatches(QList<Clip::Paths64>& batches, bool sequential);
Clip::Paths64 concatBatches(const QList<Clip::Paths64>& batches);
// Merges the batch along shared edges, then unites it with the non-zero rule.
void unionBatch(Clip::Paths64& batch);
// One positive polygon per path of non-zero area, coordinates narrowed without scaling.
QList<QPolygon> pathsToPositivePolygons(const Clip::Paths64& paths);

// Appends the difference of path and every pattern, pattern by pattern.
void minkowskiDiffPaths(const Clip::Paths64& patterns, const Clip::Path64& path, Clip::Paths64& out);
// The region where every pattern fits inside path: the holes of each difference, made
// positive, intersected over all patterns. Empty for no patterns.
void minkowskiDiffInnerRegion(const Clip::Paths64& patterns, const Clip::Path64& path, Clip::Paths64& out);
void minkowskiDiffInnerPaths(const Clip::Path64& pattern, const Clip::Path64& path, Clip::Paths64& out);
// Appends the paths of negative area, reversed.
void appendReversedNegativePaths(const Clip::Paths64& in, Clip::Paths64& out);

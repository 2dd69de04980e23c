#include "SimplifyFreePolygon.h"

#include "ClipperGeometry.h"
#include "PolygonOptimizer.h"
#include "TracerError.h"

#include <GLogStream.h>

#include <algorithm>

namespace {

// Tolerance in square pixels per step for free-space rings.
constexpr int freePathTolerance = 45;

} // namespace

SimplifyFreePolygon::SimplifyFreePolygon(int width, int height) : width(width), height(height) {}

void SimplifyFreePolygon::optimizePath(Clip::Path64 path, Clip::Path64& result)
{
    std::reverse(path.begin(), path.end());
    try {
        PolygonOptimizer optimizer;
        const QPolygon optimized = optimizer.optimize(pathToPolygon(path, fixedPointScale),
                                                      QSize(width, height), freePathTolerance, false);
        polygonToPath(optimized, result, fixedPointScale);
    } catch (const TracerError& error) {
        gWarningAs("SimplifyFreePolygon::optimizePath") << error.toString();
        result = path;
    }
    std::reverse(result.begin(), result.end());
}

void SimplifyFreePolygon::removeEmptyPaths(Clip::Paths64& paths)
{
    paths.erase(std::remove_if(paths.begin(), paths.end(), [](const Clip::Path64& p) { return p.empty(); }),
                paths.end());
}

void SimplifyFreePolygon::collectPathGroups(const Clip::PolyPath64& node, std::vector<Clip::Paths64>& groups)
{
    for (const Clip::PolyPath64* outline : Clip::children(node)) {
        Clip::Paths64 group{Clip::contour(*outline)};
        for (const Clip::PolyPath64* hole : Clip::children(*outline)) {
            group.push_back(Clip::contour(*hole));
            collectPathGroups(*hole, groups);
        }
        groups.push_back(group);
    }
}

void SimplifyFreePolygon::pathGroupsFromTree(const Clip::PolyPath64& tree, std::vector<Clip::Paths64>& groups)
{
    std::vector<Clip::Paths64> collected;
    collectPathGroups(tree, collected);
    for (Clip::Paths64& group : collected) {
        removeEmptyPaths(group);
        if (!group.empty())
            groups.push_back(group);
    }
}

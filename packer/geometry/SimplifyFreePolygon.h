#pragma once

#include "ClipperAdapter.h"

#include <vector>

// Simplification and outline-with-holes grouping of the free-space paths of a sheet of
// width × height pixels.
class SimplifyFreePolygon
{
public:
    SimplifyFreePolygon(int width, int height);

    // The path simplified by the polygon optimiser in its own orientation; the path itself
    // (and one warning) when the optimiser fails.
    void optimizePath(Clip::Path64 path, Clip::Path64& result);

    static void removeEmptyPaths(Clip::Paths64& paths);
    // One group per outline under node: the outline followed by its holes. Islands inside a
    // hole form groups that come before the group of the outline around them.
    static void collectPathGroups(const Clip::PolyPath64& node, std::vector<Clip::Paths64>& groups);
    // collectPathGroups without empty paths and without groups left empty.
    static void pathGroupsFromTree(const Clip::PolyPath64& tree, std::vector<Clip::Paths64>& groups);

private:
    int width;
    int height;
};

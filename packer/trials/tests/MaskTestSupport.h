/*
 * Helpers for mask tests: a plain grid as reference, conversions between it and BitMask, and
 * random masks and geometries. A test typically draws a mask, converts it with toGrid, computes
 * the expected result there and compares it with the packed one. The random helpers advance the
 * caller's generator, so the order of calls decides what each one yields.
 */
#pragma once

#include "BitMask.h"
#include "MaskGeometry.h"
#include "SpriteVariant.h"

#include <algorithm>
#include <random>
#include <vector>

namespace Polyvane::testing {

// A plain pixel grid, the reference the word-level code is checked against.
struct BoolGrid
{
    BoolGrid(int w, int h) : width(w), height(h), cells(std::size_t(w) * std::size_t(h), false) {}

    bool at(int x, int y) const
    {
        // Reads outside the grid give false, so neighbour tests need no edge cases; put() has no
        // such check and needs coordinates in range.
        return x >= 0 && y >= 0 && x < width && y < height && cells[std::size_t(y) * width + x];
    }
    void put(int x, int y, bool value) { cells[std::size_t(y) * width + x] = value; }

    int width;
    int height;
    std::vector<bool> cells;
};

inline BoolGrid toGrid(const BitMask& mask)
{
    BoolGrid grid(mask.width(), mask.height());
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            grid.put(x, y, mask.test(x, y));
    return grid;
}

inline BitMask toMask(const BoolGrid& grid)
{
    BitMask mask(grid.width, grid.height);
    for (int y = 0; y < grid.height; ++y)
        for (int x = 0; x < grid.width; ++x)
            if (grid.at(x, y))
                mask.set(x, y);
    return mask;
}

// Bits right of the width must stay clear; equality and hashing rely on it.
inline bool trailingBitsClear(const BitMask& mask)
{
    // A 70-wide mask has two words per row, so bits 70 to 127 are checked; a width of 64 leaves
    // none to check.
    for (int y = 0; y < mask.height(); ++y)
        for (int x = mask.width(); x < mask.wordsPerRow() * 64; ++x)
            if ((mask.row(y)[x / 64] >> (x % 64)) & 1u)
                return false;
    return true;
}

inline BitMask randomMask(std::mt19937& rng, int width, int height, double density)
{
    std::bernoulli_distribution on(density);
    BitMask mask(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (on(rng))
                mask.set(x, y);
    return mask;
}

// A blob of random rectangles: connected-looking shapes with long runs, like real sprites.
inline BitMask randomBlob(std::mt19937& rng, int width, int height)
{
    BitMask mask(width, height);
    std::uniform_int_distribution<int> count(1, 4);
    const int n = count(rng);
    for (int i = 0; i < n; ++i) {
        std::uniform_int_distribution<int> px(0, width - 1), py(0, height - 1);
        int x0 = px(rng), x1 = px(rng), y0 = py(rng), y1 = py(rng);
        if (x0 > x1)
            std::swap(x0, x1);
        if (y0 > y1)
            std::swap(y0, y1);
        // Both drawn corners belong to the rectangle, while setSpan excludes its end, hence x1 +
        // 1. Equal corners still give one pixel.
        for (int y = y0; y <= y1; ++y)
            mask.setSpan(x0, x1 + 1, y);
    }
    // Setting two opposite corners makes the set pixels span the full width and height, whatever
    // rectangles were drawn.
    mask.set(0, 0);
    mask.set(width - 1, height - 1);
    return mask;
}

// The mask geometry that holds every one of the variants.
inline MaskGeometry geometryFor(const std::vector<SpriteVariant>& variants, int width, int maxHeight, int height,
                                int padding)
{
    MaskGeometry g{width, maxHeight, height, padding, 0, 0};
    for (const SpriteVariant& v : variants) {
        // Just the first run is read, so each variant needs at least one run and its longest in
        // front.
        g.longestRun = std::max(g.longestRun, v.runs.front().length);
        g.widestPaddedMask = std::max(g.widestPaddedMask, v.paddedMask.width());
    }
    return g;
}

} // namespace Polyvane::testing

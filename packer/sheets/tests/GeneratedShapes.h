/*
 * Generates lists of test sprites, from plain rectangles to slivers and very uneven sizes. All
 * random values come from one generator in sequence, so kind, count and seed together fix the list
 * within one build, and an added or removed draw changes every sprite after it.
 */
#pragma once

#include "ShapeSprite.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace PlacementTesting {

enum class ShapeSetKind { Rectangles, ConcaveShapes, Rings, Slivers, PowerLaw };

inline const char* shapeSetName(ShapeSetKind kind)
{
    switch (kind) {
    case ShapeSetKind::Rectangles:
        return "Rectangles";
    case ShapeSetKind::ConcaveShapes:
        return "ConcaveShapes";
    case ShapeSetKind::Rings:
        return "Rings";
    case ShapeSetKind::Slivers:
        return "Slivers";
    case ShapeSetKind::PowerLaw:
        return "PowerLaw";
    }
    // Reached only for a value outside the enumerators. Without a default case the compiler can
    // warn about a kind that has no name.
    return "";
}

using SpriteList = std::vector<std::unique_ptr<ShapeSprite>>;

// Reproducible sprites of one kind, each at a random spot of a 512 x 512 texture.
inline SpriteList generateShapes(ShapeSetKind kind, int count, unsigned seed, int padding = 0)
{
    std::mt19937 random(seed);
    auto uniform = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    SpriteList sprites;
    for (int i = 0; i < count; ++i) {
        const int x = uniform(0, 200);
        const int y = uniform(0, 200);
        PolyShape shape;
        switch (kind) {
        case ShapeSetKind::Rectangles:
            shape = rectShape(x, y, uniform(2, 40), uniform(2, 40));
            break;
        case ShapeSetKind::ConcaveShapes: {
            const int w = uniform(8, 48);
            const int h = uniform(8, 48);
            // The last argument of the U is a quarter of the shorter side but at least 2: 48 x 40
            // gives 10, 8 x 48 gives 2.
            shape = i % 2 ? lShape(x, y, w, h) : uShape(x, y, w, h, std::max(2, std::min(w, h) / 4));
            break;
        }
        case ShapeSetKind::Rings:
            shape = ringShape(x, y, uniform(12, 48), uniform(12, 48), uniform(2, 4));
            break;
        case ShapeSetKind::Slivers:
            shape = i % 2 ? rectShape(x, y, uniform(1, 3), uniform(20, 90)) : rectShape(x, y, uniform(20, 90), uniform(1, 3));
            break;
        case ShapeSetKind::PowerLaw: {
            const double u = std::uniform_real_distribution<double>(0.02, 1.0)(random);
            // Small sides are frequent and large ones rare: u = 0.5 gives 6, u near 1 gives 3, and
            // u = 0.02 would give about 328 and is capped at 150.
            const int side = std::min(150, int(3.0 * std::pow(u, -1.2)));
            shape = i % 3 ? rectShape(x, y, side, std::max(1, side / uniform(1, 3))) : lShape(x, y, side + 2, side + 2);
            break;
        }
        }
        sprites.push_back(std::make_unique<ShapeSprite>(QList<PolyShape>{shape}, padding));
    }
    return sprites;
}

} // namespace PlacementTesting

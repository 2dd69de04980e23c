/*
 * Generates lists of test sprites from a seed, a count and a kind. A single random engine runs
 * through the whole loop, so each sprite's dimensions depend on the draws made before it, and
 * adding or removing a draw changes the sprites that follow. Each sprite holds exactly one shape.
 */
#pragma once

#include "TestShapes.h"
#include "TestSprite.h"

#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace Polyvane::testing {

// Reproducible sprite sets of the kinds that stress the packers differently.
enum class SpriteSetKind { Rectangles, ConcaveShapes, Rings, Slivers, PowerLaw, Identical };

// A name fit for test names and benchmark labels.
inline const char* spriteSetName(SpriteSetKind kind)
{
    switch (kind) {
    case SpriteSetKind::Rectangles:
        return "Rectangles";
    case SpriteSetKind::ConcaveShapes:
        return "ConcaveShapes";
    case SpriteSetKind::Rings:
        return "Rings";
    case SpriteSetKind::Slivers:
        return "Slivers";
    case SpriteSetKind::PowerLaw:
        return "PowerLaw";
    case SpriteSetKind::Identical:
        return "Identical";
    }
    return "";
}

inline const std::vector<SpriteSetKind>& allSpriteSetKinds()
{
    static const std::vector<SpriteSetKind> kinds{SpriteSetKind::Rectangles, SpriteSetKind::ConcaveShapes,
                                                  SpriteSetKind::Rings,      SpriteSetKind::Slivers,
                                                  SpriteSetKind::PowerLaw,   SpriteSetKind::Identical};
    return kinds;
}

using SpriteList = std::vector<std::unique_ptr<TestSprite>>;

// count sprites of one kind, each at a random spot of a 512 x 512 texture.
inline SpriteList generateSprites(SpriteSetKind kind, int count, unsigned seed, int padding = 0)
{
    std::mt19937 random(seed);
    auto uniform = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    SpriteList sprites;
    for (int i = 0; i < count; ++i) {
        // With a start of at most 200 and a longest side of 152, shapes end by 352 and stay within
        // the 512 pixel texture.
        const int x = uniform(0, 200);
        const int y = uniform(0, 200);
        PolyShape shape;
        switch (kind) {
        case SpriteSetKind::Rectangles:
            shape = rectShape(x, y, uniform(2, 40), uniform(2, 40));
            break;
        case SpriteSetKind::ConcaveShapes: {
            const int w = uniform(8, 48);
            const int h = uniform(8, 48);
            // Odd indices give an L, even ones a U. The wall is a quarter of the shorter side but
            // at least 2, so an 8 x 8 box still has a gap of 4.
            shape = i % 2 ? lShape(x, y, w, h) : uShape(x, y, w, h, std::max(2, std::min(w, h) / 4));
            break;
        }
        case SpriteSetKind::Rings: {
            const int w = uniform(10, 48);
            const int h = uniform(10, 48);
            // A side of at least 10 less two walls of at most 4 leaves a hole at least 2 wide.
            shape = ringShape(x, y, w, h, uniform(2, 4));
            break;
        }
        case SpriteSetKind::Slivers:
            shape = i % 2 ? rectShape(x, y, uniform(1, 3), uniform(20, 90)) : rectShape(x, y, uniform(20, 90), uniform(1, 3));
            break;
        case SpriteSetKind::PowerLaw: {
            const double u = std::uniform_real_distribution<double>(0.02, 1.0)(random);
            // Gives many small sides and a few large ones: u = 1 gives 3, u = 0.5 gives 6, and u =
            // 0.02 would give about 328 and is capped at 150.
            const int side = std::min(150, int(3.0 * std::pow(u, -1.2)));
            shape = i % 3 ? rectShape(x, y, side, std::max(1, side / uniform(1, 3))) : lShape(x, y, side + 2, side + 2);
            break;
        }
        case SpriteSetKind::Identical:
            // Ignores the drawn x and y, so position and outline are the same for every sprite.
            shape = lShape(20, 30, 24, 16);
            break;
        }
        // The invalid size makes the sprite report its shape's texture size.
        sprites.push_back(std::make_unique<TestSprite>(QList<PolyShape>{shape}, QSize(), padding));
    }
    return sprites;
}

} // namespace Polyvane::testing

/*
 * Generates sprites for packer tests from a kind, a count and a seed. All random values come from
 * a single generator in sequence, so within one build the same arguments give the same set. An
 * extra draw for one sprite changes the sprites after it, and with them what a test tied to a
 * certain seed exercises.
 */
#pragma once

#include "Error.h"
#include "TestSprite.h"

#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace Polyvane::testing {

// Reproducible sprite sets of the kinds that stress the trial packer differently.
enum class SpriteSetKind { Rectangles, ConcaveShapes, Rings, Slivers, PowerLaw, Identical };

inline const char* spriteSetName(SpriteSetKind kind)
{
    switch (kind) {
    case SpriteSetKind::Rectangles:
        return "rectangles";
    case SpriteSetKind::ConcaveShapes:
        return "concave L/U shapes";
    case SpriteSetKind::Rings:
        return "rings with holes";
    case SpriteSetKind::Slivers:
        return "slivers";
    case SpriteSetKind::PowerLaw:
        return "power-law sizes";
    case SpriteSetKind::Identical:
        return "identical sprites";
    }
    // Reached only by a value that is none of the enumerators.
    return "";
}

// Tests loop over this list, so a new kind goes untested until it is added here as well.
inline const std::vector<SpriteSetKind>& allSpriteSetKinds()
{
    static const std::vector<SpriteSetKind> kinds{SpriteSetKind::Rectangles, SpriteSetKind::ConcaveShapes,
                                                  SpriteSetKind::Rings,      SpriteSetKind::Slivers,
                                                  SpriteSetKind::PowerLaw,   SpriteSetKind::Identical};
    return kinds;
}

// A U opening upwards in the box (x, y, w, h) with walls t thick.
inline PolyShape uShape(int x, int y, int w, int h, int t)
{
    // The notch is w - 2t wide and h - t deep, so t must stay below half of w or the walls meet.
    return PolyShape(QPolygon({{x, y}, {x + t, y}, {x + t, y + h - t}, {x + w - t, y + h - t}, {x + w - t, y},
                               {x + w, y}, {x + w, y + h}, {x, y + h}}),
                     {}, QSize(0, 0));
}

// A square frame: the box (x, y, w, h) with a hole t inside its border.
inline PolyShape ringShape(int x, int y, int w, int h, int t)
{
    const QPolygon hole({{x + t, y + t}, {x + t, y + h - t}, {x + w - t, y + h - t}, {x + w - t, y + t}});
    return PolyShape(rectOutline(x, y, w, h), {hole}, QSize(0, 0));
}

// count sprites of one kind, each in a 512 x 512 texture at a random spot.
inline std::vector<std::unique_ptr<TestSprite>> generateSprites(SpriteSetKind kind, int count, unsigned seed)
{
    std::mt19937 random(seed);
    auto uniform = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    std::vector<std::unique_ptr<TestSprite>> sprites;
    const QSize texture(512, 512);
    for (int i = 0; i < count; ++i) {
        // At most 200, so even the largest shape, an L with a side of 152, ends at 352 and stays
        // inside the texture.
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
            // A 48 x 20 box gets walls of 5, and an 8 x 8 box walls of 2 with a notch 4 wide.
            shape = i % 2 ? lShape(x, y, w, h) : uShape(x, y, w, h, std::max(2, std::min(w, h) / 4));
            break;
        }
        case SpriteSetKind::Rings: {
            const int w = uniform(10, 48);
            const int h = uniform(10, 48);
            // The smallest box of 10 with the thickest border of 4 still leaves a hole 2 wide.
            shape = ringShape(x, y, w, h, uniform(2, 4));
            break;
        }
        case SpriteSetKind::Slivers:
            // Odd sprites stand upright and even ones lie flat.
            shape = i % 2 ? rectShape(x, y, uniform(1, 3), uniform(20, 90)) : rectShape(x, y, uniform(20, 90), uniform(1, 3));
            break;
        case SpriteSetKind::PowerLaw: {
            const double u = std::uniform_real_distribution<double>(0.02, 1.0)(random);
            // Many small sprites and a few large ones: u = 0.5 gives a side of 6, while u below
            // about 0.038 would exceed 150 and is capped.
            const int side = std::min(150, int(3.0 * std::pow(u, -1.2)));
            shape = i % 3 ? rectShape(x, y, side, std::max(1, side / uniform(1, 3))) : lShape(x, y, side + 2, side + 2);
            break;
        }
        case SpriteSetKind::Identical:
            // Ignores the drawn spot, since a differing position would make the sprites differ.
            shape = lShape(20, 30, 24, 16);
            break;
        }
        sprites.push_back(std::make_unique<TestSprite>(QList<PolyShape>{shape}, texture));
    }
    return sprites;
}

} // namespace Polyvane::testing

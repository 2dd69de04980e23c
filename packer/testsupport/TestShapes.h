#pragma once

#include "PolyShape.h"

#include <QList>
#include <QPolygon>
#include <QSize>

namespace Polyvane::testing {

// Shapes in texture pixels, y down, on a 512 x 512 texture unless given another.
inline constexpr QSize defaultTexture(512, 512);

inline QPolygon rectOutline(int x, int y, int w, int h)
{
    return QPolygon({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}});
}

inline PolyShape rectShape(int x, int y, int w, int h, QSize texture = defaultTexture, const QList<QPolygon>& holes = {})
{
    return PolyShape(rectOutline(x, y, w, h), holes, texture);
}

// An L: the box (x, y, w, h) without its top-right quarter.
inline PolyShape lShape(int x, int y, int w, int h, QSize texture = defaultTexture)
{
    const int hw = w / 2;
    const int hh = h / 2;
    return PolyShape(QPolygon({{x, y}, {x + hw, y}, {x + hw, y + hh}, {x + w, y + hh}, {x + w, y + h}, {x, y + h}}), {},
                     texture);
}

// A U in the box (x, y, w, h) with walls t thick, open at the top.
inline PolyShape uShape(int x, int y, int w, int h, int t, QSize texture = defaultTexture)
{
    return PolyShape(QPolygon({{x, y}, {x + t, y}, {x + t, y + h - t}, {x + w - t, y + h - t}, {x + w - t, y},
                               {x + w, y}, {x + w, y + h}, {x, y + h}}),
                     {}, texture);
}

// A frame: the box (x, y, w, h) with a hole t inside its border.
inline PolyShape ringShape(int x, int y, int w, int h, int t, QSize texture = defaultTexture)
{
    const QPolygon hole({{x + t, y + t}, {x + t, y + h - t}, {x + w - t, y + h - t}, {x + w - t, y + t}});
    return PolyShape(rectOutline(x, y, w, h), {hole}, texture);
}

} // namespace Polyvane::testing

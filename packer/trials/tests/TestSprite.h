/*
 * Supplies a sprite whose shapes, size and padding are fixed at construction, plus helpers that
 * build simple outlines. Setting failure makes later calls of shapes() throw, while the other
 * getters keep working.
 */
#pragma once

#include "Error.h"
#include "PolyShape.h"
#include "PolySprite.h"

#include <QList>
#include <atomic>
#include <new>

namespace Polyvane::testing {

// A sprite over given shapes that counts how often it is prepared and can fail on demand.
class TestSprite : public PolySprite
{
public:
    enum class Failure { None, OutOfMemory, Error };

    explicit TestSprite(const QList<PolyShape>& shapes, QSize size = QSize(100, 200), int padding = 0)
        : m_shapes(shapes), m_size(size), m_padding(padding)
    {
    }

    QList<PolyShape> shapes() const override
    {
        if (failure == Failure::OutOfMemory)
            throw std::bad_alloc();
        if (failure == Failure::Error)
            throw ::Error("broken sprite");
        return m_shapes;
    }
    int padding() const override { return m_padding; }
    QRect boundingRect() const override
    {
        QRect bounds;
        for (const PolyShape& shape : m_shapes)
            bounds |= shape.outline().boundingRect();
        // For integer points Qt counts the largest coordinate as a covered pixel, so an outline
        // from 10 to 40 reports width 31. Taking one off gives the true width of 30.
        return bounds.adjusted(0, 0, -1, -1);
    }
    QSize size() const override
    {
        ++sizeCalls;
        return m_size;
    }

    Failure failure = Failure::None;
    // Mutable because size() is const, and atomic so that calls from several threads are all
    // counted.
    mutable std::atomic<int> sizeCalls{0};

private:
    QList<PolyShape> m_shapes;
    QSize m_size;
    int m_padding;
};

inline QPolygon rectOutline(int x, int y, int w, int h)
{
    return QPolygon({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}});
}

inline PolyShape rectShape(int x, int y, int w, int h, const QList<QPolygon>& holes = {})
{
    return PolyShape(rectOutline(x, y, w, h), holes, QSize(0, 0));
}

// An L: the rectangle (x, y, w, h) without its bottom-right quarter.
inline PolyShape lShape(int x, int y, int w, int h)
{
    // The quarter left out lies at large x and small y. Halves round down, so w = 5 puts the inner
    // corner at x + 2.
    return PolyShape(QPolygon({{x, y}, {x + w / 2, y}, {x + w / 2, y + h / 2}, {x + w, y + h / 2}, {x + w, y + h},
                               {x, y + h}}),
                     {}, QSize(0, 0));
}

} // namespace Polyvane::testing

#pragma once

#include "Error.h"
#include "PolyShape.h"
#include "PolySprite.h"
#include "TestShapes.h"

#include <QList>
#include <QRect>
#include <QSize>
#include <atomic>
#include <new>

namespace Polyvane::testing {

// A sprite over given shapes that counts how often its size is asked and can fail on demand.
class TestSprite : public PolySprite
{
public:
    enum class Failure { None, OutOfMemory, Error };

    // An invalid size takes the texture size of the first shape.
    explicit TestSprite(const QList<PolyShape>& shapes, QSize size = QSize(), int padding = 0)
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
        return bounds.adjusted(0, 0, -1, -1);
    }
    QSize size() const override
    {
        ++sizeCalls;
        if (m_size.isValid())
            return m_size;
        return m_shapes.isEmpty() ? QSize() : m_shapes.first().size();
    }

    Failure failure = Failure::None;
    mutable std::atomic<int> sizeCalls{0};

private:
    QList<PolyShape> m_shapes;
    QSize m_size;
    int m_padding;
};

} // namespace Polyvane::testing

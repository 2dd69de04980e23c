#pragma once

#include <PolyShape.h>
#include <PolySprite.h>

#include <QList>
#include <QPolygon>
#include <QRect>
#include <QSize>

#include <stdexcept>

namespace PlacementTesting {

// A sprite over given shapes; throwing ones stand for shapes that cannot be prepared.
class ShapeSprite : public PolySprite
{
public:
    explicit ShapeSprite(const QList<PolyShape>& shapes, int padding = 0, bool throwing = false)
        : m_shapes(shapes), m_padding(padding), m_throwing(throwing)
    {
    }

    QList<PolyShape> shapes() const override
    {
        if (m_throwing)
            throw std::runtime_error("shape preparation failed");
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
    QSize size() const override { return m_shapes.isEmpty() ? QSize() : m_shapes.first().size(); }

private:
    QList<PolyShape> m_shapes;
    int m_padding = 0;
    bool m_throwing = false;
};

inline QPolygon rectPolygon(int x, int y, int w, int h)
{
    return QPolygon({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}});
}

inline PolyShape rectShape(int x, int y, int w, int h, QSize texture = QSize(512, 512))
{
    return PolyShape(rectPolygon(x, y, w, h), {}, texture);
}

// An L: the box (x, y, w, h) without its top-right quarter.
inline PolyShape lShape(int x, int y, int w, int h, QSize texture = QSize(512, 512))
{
    const int hw = w / 2;
    const int hh = h / 2;
    return PolyShape(QPolygon({{x, y}, {x + hw, y}, {x + hw, y + hh}, {x + w, y + hh}, {x + w, y + h}, {x, y + h}}), {},
                     texture);
}

// A U opening upwards with walls t thick.
inline PolyShape uShape(int x, int y, int w, int h, int t, QSize texture = QSize(512, 512))
{
    return PolyShape(QPolygon({{x, y}, {x + t, y}, {x + t, y + h - t}, {x + w - t, y + h - t}, {x + w - t, y},
                               {x + w, y}, {x + w, y + h}, {x, y + h}}),
                     {}, texture);
}

// A frame: the box with a hole t inside its border.
inline PolyShape ringShape(int x, int y, int w, int h, int t, QSize texture = QSize(512, 512))
{
    const QPolygon hole({{x + t, y + t}, {x + t, y + h - t}, {x + w - t, y + h - t}, {x + w - t, y + t}});
    return PolyShape(rectPolygon(x, y, w, h), {hole}, texture);
}

} // namespace PlacementTesting

#include "MaxRectsBaseline.h"

#include <algorithm>
#include <climits>

MaxRectsBaseline::MaxRectsBaseline(int width, int height) : m_free{QRect(0, 0, width, height)}, m_used(0, 0) {}

bool MaxRectsBaseline::insert(int w, int h)
{
    QRect best;
    int bestShort = INT_MAX;
    int bestLong = INT_MAX;
    for (const QRect& free : m_free) {
        for (const QSize size : {QSize(w, h), QSize(h, w)}) {
            if (size.width() > free.width() || size.height() > free.height())
                continue;
            const int dx = free.width() - size.width();
            const int dy = free.height() - size.height();
            const int shortSide = std::min(dx, dy);
            const int longSide = std::max(dx, dy);
            if (shortSide < bestShort || (shortSide == bestShort && longSide < bestLong)) {
                best = QRect(free.topLeft(), size);
                bestShort = shortSide;
                bestLong = longSide;
            }
        }
    }
    if (bestShort == INT_MAX)
        return false;
    splitFreeRects(best);
    pruneFreeRects();
    m_used = m_used.expandedTo(QSize(best.right() + 1, best.bottom() + 1));
    return true;
}

void MaxRectsBaseline::splitFreeRects(const QRect& placed)
{
    std::vector<QRect> next;
    for (const QRect& free : m_free) {
        if (!free.intersects(placed)) {
            next.push_back(free);
            continue;
        }
        if (placed.left() > free.left())
            next.emplace_back(free.left(), free.top(), placed.left() - free.left(), free.height());
        if (placed.right() < free.right())
            next.emplace_back(placed.right() + 1, free.top(), free.right() - placed.right(), free.height());
        if (placed.top() > free.top())
            next.emplace_back(free.left(), free.top(), free.width(), placed.top() - free.top());
        if (placed.bottom() < free.bottom())
            next.emplace_back(free.left(), placed.bottom() + 1, free.width(), free.bottom() - placed.bottom());
    }
    m_free = std::move(next);
}

void MaxRectsBaseline::pruneFreeRects()
{
    std::vector<bool> contained(m_free.size(), false);
    for (std::size_t i = 0; i < m_free.size(); ++i)
        for (std::size_t j = 0; j < m_free.size() && !contained[i]; ++j)
            if (i != j && !contained[j] && m_free[j].contains(m_free[i]) && (m_free[j] != m_free[i] || j < i))
                contained[i] = true;
    std::vector<QRect> kept;
    for (std::size_t i = 0; i < m_free.size(); ++i)
        if (!contained[i])
            kept.push_back(m_free[i]);
    m_free = std::move(kept);
}

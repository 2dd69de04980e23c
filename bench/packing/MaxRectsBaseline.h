#pragma once

#include <QRect>
#include <QSize>

#include <vector>

// The plain rectangle packer the polygon packer is measured against: MaxRects with the best
// short side fit, rotation allowed, on sheets of a fixed width.
class MaxRectsBaseline
{
public:
    MaxRectsBaseline(int width, int height);

    // Places a w x h rectangle (or h x w); false when it fits nowhere.
    bool insert(int w, int h);
    QSize usedSize() const { return m_used; }

private:
    void splitFreeRects(const QRect& placed);
    void pruneFreeRects();

    std::vector<QRect> m_free;
    QSize m_used;
};

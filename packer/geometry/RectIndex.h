#pragma once

#include <QHash>
#include <QList>
#include <QRect>

// Finds the rects that meet a query rect without testing every rect: a hash grid of square
// cells sized after the rects it starts with. Rects that span many cells are kept apart and
// tested on every query, so one huge rect does not fill the grid. Ids are positions in the
// order of insertion; null rects are kept for their id but never found.
class RectIndex
{
public:
    explicit RectIndex(const QList<QRect>& rects = {});

    // Returns the new rect's id.
    int append(const QRect& rect);
    // Ids, ascending, of the rects for which QRect::intersects(query) holds.
    QList<int> intersecting(const QRect& query) const;

private:
    struct CellRange
    {
        qint64 left, top, right, bottom;
        qint64 count() const { return (right - left + 1) * (bottom - top + 1); }
    };

    CellRange cellsOf(const QRect& rect) const;
    static quint64 cellKey(qint64 column, qint64 row);

    qint64 m_cellSize = 1;
    QList<QRect> m_rects;
    QList<int> m_large;
    QHash<quint64, QList<int>> m_cells;
};

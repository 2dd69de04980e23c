#pragma once

#include <QRgb>
#include <QtGlobal>

#include <cstdint>
#include <vector>

// Colours every fully transparent pixel of an ARGB image that lies within a distance of a
// covered one (alpha above 0) from its nearest covered pixel. The distance is the anti-aliased
// edge distance of a fully covered pixel: the Euclidean distance between the centres, less half
// a pixel along rows and columns and about 0.71 diagonally (|d| - (|dx| + |dy|) / 2|d|).
//
// The nearest pixel is found exactly rather than by propagation over the whole image: that
// distance grows with |dx| for a fixed |dy|, so a row can only offer its nearest covered pixel
// to the left or right, and rows further away than the best found so far cannot offer better.
// The work is bounded by the distance and the covered outlines, not by the image, and the
// memory is 2R + 1 rows of 16-bit offsets.
//
// Ties go to the first pixel found: the own row before the rows above and below it, nearer
// rows first, the row above before the row below, left before right.
class CoverageBleed
{
public:
    CoverageBleed(QRgb* pixels, qsizetype stride, int width, int height, int maxDistance);

    // Runs over the image once; with copyAlpha a coloured pixel takes the whole word, else only
    // the colour and keeps alpha 0.
    void apply(bool copyAlpha);

    // The edge distance of an uncovered pixel whose covered neighbour lies dx, dy away.
    static double edgeDistance(int dx, int dy);

private:
    int16_t* offsetsOfRow(int y);
    void enterRow(int y);
    void leaveRow(int y);
    double distance(int dx, int dy) const;
    void bleedRow(int y, bool copyAlpha);

    QRgb* m_pixels;
    qsizetype m_stride;
    int m_width;
    int m_height;
    int m_maxDistance;
    int m_reach;
    int m_ringRows;
    // Per row in reach: the offset from each column to the nearest covered pixel of that row.
    std::vector<int16_t> m_ring;
    // Per column: how many rows in reach have a covered pixel near enough.
    std::vector<int> m_reachableRows;
    // edgeDistance of the small offsets, indexed |dx| * m_tableSide + |dy|.
    int m_tableSide;
    std::vector<double> m_table;
};

#pragma once

#include <QByteArray>

namespace QtUniversalImageLoader {

// Chooses and applies the PNG filter of one row: the type with the smallest sum of
// min(v, 256 - v) over the filtered bytes, the lower type on ties; palette rows stay
// unfiltered.
class RowFilter
{
public:
    RowFilter(int bytesPerPixel, int rowLength, bool adaptive);

    // Writes the filter-type byte and rowLength filtered bytes to out; previous may be
    // null for the first row of the image.
    void filter(const unsigned char* row, const unsigned char* previous, unsigned char* out);

private:
    void apply(int type, const unsigned char* row, const unsigned char* up, unsigned char* out) const;

    int m_bpp;
    int m_length;
    bool m_adaptive;
    QByteArray m_scratch;
    QByteArray m_zeros;
};

} // namespace QtUniversalImageLoader

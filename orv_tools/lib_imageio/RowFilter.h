#pragma once

#include <QByteArray>

#include <cstdint>

namespace QtUniversalImageLoader {

// Chooses and applies the PNG filter of one row: the type with the smallest sum of
// min(v, 256 - v) over the filtered bytes, the lower type on ties; palette rows stay
// unfiltered. The choice is part of the encoder's output: the same rows must always give
// the same bytes.
class RowFilter
{
public:
    RowFilter(int bytesPerPixel, int rowLength, bool adaptive);

    // Writes the filter-type byte and rowLength filtered bytes to out; previous may be
    // null for the first row of the image. out must not overlap row or previous.
    void filter(const unsigned char* row, const unsigned char* previous, unsigned char* out) const;

private:
    // Types 0 to 3 (None, Sub, Up, Average); Paeth is scored from its written bytes.
    uint64_t score(int type, const unsigned char* row, const unsigned char* up) const;
    void apply(int type, const unsigned char* row, const unsigned char* up, unsigned char* out) const;

    int m_bpp;
    int m_length;
    bool m_adaptive;
    QByteArray m_zeros;
};

} // namespace QtUniversalImageLoader

/*
 * Builds the ring of unset pixels around a mask and some per-row figures about it. outerBoundary
 * ORs each source row, shifted, into the result rows where its pixels have neighbours, then clears
 * the mask's own pixels. The ContactHalo constructor needs that ring first: the row counts, column
 * 0 and the copy moved one column left are all read from it.
 */
#include "ContactHalo.h"

#include <algorithm>
#include <bit>

namespace Polyvane {

BitMask outerBoundary(const BitMask& mask)
{
    const int w = mask.width();
    const int h = mask.height();
    BitMask result(w + 2, h + 2);
    const int n = result.wordsPerRow();
    // Source rows widened to the result's words (plus an empty row on each side), so shifts never
    // read past a row.
    std::vector<quint64> wide(std::size_t(h + 2) * n, 0);
    auto wideRow = [&](int sourceRow) { return wide.data() + std::size_t(sourceRow + 1) * n; };
    for (int y = 0; y < h; ++y)
        std::copy_n(mask.row(y), mask.wordsPerRow(), wideRow(y));
    std::vector<quint64> self(n);
    for (int v = 0; v < h + 2; ++v) {
        quint64* out = result.row(v);
        // Result column u stands for mask column u - 1, so shift 0 marks a pixel's left neighbour
        // and shift 2 its right one: x = 4 sets u = 4 and u = 6.
        if (v - 1 < h) {
            orShiftedRight(out, wideRow(v - 1), n, 0);
            orShiftedRight(out, wideRow(v - 1), n, 2);
        }
        if (v - 2 >= 0)
            orShiftedRight(out, wideRow(v - 2), n, 1);
        if (v < h)
            orShiftedRight(out, wideRow(v), n, 1);
        // Clearing comes after all the ORs, which would otherwise mark mask pixels that have set
        // neighbours.
        if (v - 1 >= 0 && v - 1 < h) {
            std::fill(self.begin(), self.end(), 0);
            orShiftedRight(self.data(), wideRow(v - 1), n, 1);
            for (int i = 0; i < n; ++i)
                out[i] &= ~self[i];
        }
    }
    return result;
}

ContactHalo::ContactHalo(const BitMask& paddedMask)
    : halo(outerBoundary(paddedMask))
    , haloWithoutColumn0(paddedMask.width() + 1, paddedMask.height() + 2)
{
    const int rows = halo.height();
    rowCount.resize(rows);
    column0.resize(rows);
    std::vector<quint64> shifted(halo.wordsPerRow());
    for (int r = 0; r < rows; ++r) {
        std::fill(shifted.begin(), shifted.end(), 0);
        // Column u moves to u - 1 and column 0 drops out; column0 keeps that bit.
        orShiftedLeft(shifted.data(), halo.row(r), halo.wordsPerRow(), 1);
        std::copy_n(shifted.begin(), haloWithoutColumn0.wordsPerRow(), haloWithoutColumn0.row(r));
        int count = 0;
        for (int i = 0; i < halo.wordsPerRow(); ++i)
            count += std::popcount(halo.row(r)[i]);
        rowCount[r] = count;
        column0[r] = halo.test(0, r) ? 1 : 0;
    }
}

} // namespace Polyvane

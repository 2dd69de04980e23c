#include "RowFilter.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace QtUniversalImageLoader;

namespace {

using Bytes = std::vector<unsigned char>;

// The five PNG row filters written out byte by byte from their definitions.
Bytes referenceFiltered(int type, const Bytes& row, const Bytes& up, int bpp)
{
    Bytes out(row.size());
    for (size_t i = 0; i < row.size(); ++i) {
        const int a = i >= size_t(bpp) ? row[i - size_t(bpp)] : 0;
        const int b = up[i];
        const int c = i >= size_t(bpp) ? up[i - size_t(bpp)] : 0;
        int predictor = 0;
        switch (type) {
        case 1: predictor = a; break;
        case 2: predictor = b; break;
        case 3: predictor = (a + b) / 2; break;
        case 4: {
            const int p = a + b - c;
            const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
            predictor = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            break;
        }
        default: break;
        }
        out[i] = static_cast<unsigned char>(row[i] - predictor);
    }
    return out;
}

// The type byte and bytes of the filter with the smallest sum of min(v, 256 - v), the lower
// type on ties.
Bytes expectedOutput(const Bytes& row, const Bytes& up, int bpp)
{
    Bytes best;
    long bestScore = -1;
    for (int type = 0; type <= 4; ++type) {
        Bytes filtered = referenceFiltered(type, row, up, bpp);
        long score = 0;
        for (unsigned char v : filtered)
            score += v < 128 ? v : 256 - v;
        if (bestScore < 0 || score < bestScore) {
            bestScore = score;
            best = Bytes{static_cast<unsigned char>(type)};
            best.insert(best.end(), filtered.begin(), filtered.end());
        }
    }
    return best;
}

struct RowCase
{
    int bytesPerPixel;
    int length;
    int spread;  // values differ from the row's base by less than this
};

TEST(RowFilter, choosesAndAppliesTheFilterThatThePngRulesGive)
{
    // Short rows, rows around the 256-byte stretches of the score sums, long rows; flat rows
    // where every filter ties; rows shorter than a pixel.
    const RowCase cases[] = {
        {4, 1, 256},   {3, 2, 256},  {4, 4, 1},     {1, 1, 256},     {1, 255, 6},    {1, 256, 6},
        {1, 257, 256}, {3, 513, 30}, {4, 1024, 2},  {4, 1028, 256},  {3, 6144, 12},  {4, 8192, 1},
        {3, 4097, 6},  {1, 999, 40}, {4, 60000, 3}, {3, 60003, 256},
    };
    QRandomGenerator random(5);
    for (const RowCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bytesPerPixel << " bytes a pixel, " << c.length << " bytes, spread " << c.spread);
        const RowFilter filter(c.bytesPerPixel, c.length, true);
        Bytes previous(size_t(c.length), 0);
        for (int rowIndex = 0; rowIndex < 6; ++rowIndex) {
            const int base = int(random.bounded(256));
            Bytes row(size_t(c.length));
            for (unsigned char& v : row)
                v = static_cast<unsigned char>(base + int(random.bounded(c.spread)));
            Bytes out(size_t(c.length) + 1);
            filter.filter(row.data(), rowIndex == 0 ? nullptr : previous.data(), out.data());
            EXPECT_EQ(out, expectedOutput(row, previous, c.bytesPerPixel)) << "row " << rowIndex;
            previous = row;
        }
    }
}

TEST(RowFilter, leavesPaletteRowsUnfiltered)
{
    const Bytes row = {9, 200, 3, 3, 77};
    const Bytes up = {1, 2, 3, 4, 5};
    const RowFilter filter(1, int(row.size()), false);
    Bytes out(row.size() + 1);
    filter.filter(row.data(), up.data(), out.data());
    EXPECT_EQ(out, Bytes({0, 9, 200, 3, 3, 77}));
}

} // namespace

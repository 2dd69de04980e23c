/*
 * Splits a row of 64-bit words into runs by searching in turn for the next set and the next unset
 * pixel, a word at a time.
 */
#include "MaskRun.h"

#include <algorithm>
#include <bit>

namespace Polyvane {

namespace {

// First pixel at or after `from` whose bit equals `value`; `width` when there is none.
int nextPixel(const quint64* words, int width, int from, bool value)
{
    const int wordCount = (width + 63) / 64;
    int w = from >> 6;
    if (w >= wordCount)
        return width;
    // Masks off the bits below from; this matters in the first word only, later ones are searched
    // whole.
    quint64 bits = (value ? words[w] : ~words[w]) & (~quint64(0) << (from & 63));
    while (bits == 0) {
        if (++w >= wordCount)
            return width;
        bits = value ? words[w] : ~words[w];
    }
    // A search for an unset pixel can hit unused bits past width, hence the clamp: a full row of
    // 70 pixels ends at 70.
    return std::min(width, w * 64 + std::countr_zero(bits));
}

} // namespace

std::vector<MaskRun> rowRuns(const quint64* words, int width, int rowIndex)
{
    std::vector<MaskRun> runs;
    for (int x = nextPixel(words, width, 0, true); x < width;) {
        const int end = nextPixel(words, width, x, false);
        runs.push_back({rowIndex, x, end - x});
        x = nextPixel(words, width, end, true);
    }
    return runs;
}

void sortRunsLongestFirst(std::vector<MaskRun>& runs)
{
    std::stable_sort(runs.begin(), runs.end(),
                     [](const MaskRun& a, const MaskRun& b) { return a.length > b.length; });
}

} // namespace Polyvane

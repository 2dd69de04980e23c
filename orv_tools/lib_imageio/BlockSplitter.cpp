/*
 * Chooses where to cut LZ77 data into deflate blocks so that the estimated output shrinks.
 * splitInput makes a greedy LZ77 pass, lets splitLZ77 pick cuts among the symbols and maps them
 * back to input positions. splitLZ77 repeatedly cuts the largest unfinished range at the point
 * findMinimum returns. Costs may be computed in parallel, but they are stored by index and
 * compared in order, so scheduling does not affect the choice.
 */
#include "BlockSplitter.h"

#include <algorithm>
#include <memory>

namespace ZopfliOnSteroids {

namespace {

constexpr int Probes = 9;

// The estimated size in bits of the two blocks [lstart, at) and [at, lend), each with its cheapest
// block type.
double splitCost(const ZopfliLZ77Store& lz77, size_t lstart, size_t lend, size_t at)
{
    return ZopfliCalculateBlockSizeAutoType(&lz77, lstart, at) + ZopfliCalculateBlockSizeAutoType(&lz77, at, lend);
}

// Ties zopfli's hash buffers to a scope; a copy would free them twice.
class Hash
{
public:
    Hash() { ZopfliAllocHash(ZOPFLI_WINDOW_SIZE, &hash); }
    ~Hash() { ZopfliCleanHash(&hash); }
    Hash(const Hash&) = delete;
    Hash& operator=(const Hash&) = delete;

    ZopfliHash hash;
};

} // namespace

BlockSplitter::BlockSplitter(const ZopfliOptions& options, const ParallelHooks* hooks)
    : options(options), hooks(hooks)
{
}

// The position in [start, end) where splitting lz77[lstart, lend) costs least, probing as
// zopfli does so that the same position is found.
size_t BlockSplitter::findMinimum(const ZopfliLZ77Store& lz77, size_t lstart, size_t lend, size_t start,
                                  size_t end, double* smallest) const
{
    // Short ranges are tried in full. The strict comparison keeps the earliest of equal costs.
    if (end - start < 1024) {
        std::vector<double> values(end - start);
        forEachIndex(hooks, values.size(), [&](size_t i) { values[i] = splitCost(lz77, lstart, lend, start + i); });
        double best = ZOPFLI_LARGE_FLOAT;
        size_t result = start;
        for (size_t i = 0; i < values.size(); ++i) {
            if (values[i] < best) {
                best = values[i];
                result = start + i;
            }
        }
        *smallest = best;
        return result;
    }
    double lastBest = ZOPFLI_LARGE_FLOAT;
    size_t position = start;
    // Narrows the range to the neighbours of the best probe. From 1 to 2001 the step is 200 and
    // the probes are 201 to 1801; if 601 wins, the next range is 401 to 801. Cancelling before the
    // first round returns start with the huge initial cost, which splitLZ77 treats as no gain.
    while (end - start > Probes && !isCancelled(hooks)) {
        size_t probes[Probes];
        double values[Probes];
        for (int i = 0; i < Probes; ++i)
            probes[i] = start + size_t(i + 1) * ((end - start) / (Probes + 1));
        forEachIndex(hooks, Probes, [&](size_t i) {
            // The previous winner can be probed again, and its known cost is reused. The first
            // round cannot match, as its probes all lie beyond start.
            values[i] = probes[i] == position ? lastBest : splitCost(lz77, lstart, lend, probes[i]);
        });
        int bestIndex = 0;
        double best = values[0];
        for (int i = 1; i < Probes; ++i) {
            if (values[i] < best) {
                best = values[i];
                bestIndex = i;
            }
        }
        // No probe beats the last round, so its position stands.
        if (best > lastBest)
            break;
        start = bestIndex == 0 ? start : probes[bestIndex - 1];
        end = bestIndex == Probes - 1 ? end : probes[bestIndex + 1];
        position = probes[bestIndex];
        lastBest = best;
    }
    *smallest = lastBest;
    return position;
}

std::vector<size_t> BlockSplitter::splitLZ77(const ZopfliLZ77Store& lz77, size_t maxBlocks) const
{
    std::vector<size_t> points;
    if (lz77.size < 10)
        return points;
    // Indexed by a range's first symbol; marks ranges where a cut did not pay.
    std::vector<unsigned char> done(lz77.size, 0);
    size_t lstart = 0;
    size_t lend = lz77.size;
    size_t blocks = 1;
    for (;;) {
        if (maxBlocks > 0 && blocks >= maxBlocks)
            break;
        if (isCancelled(hooks))
            break;
        double splitCostValue = 0;
        const size_t at = findMinimum(lz77, lstart, lend, lstart + 1, lend, &splitCostValue);
        const double originalCost = ZopfliCalculateBlockSizeAutoType(&lz77, lstart, lend);
        // A cut at equal cost is accepted, but one at either end of the search counts as no gain.
        if (splitCostValue > originalCost || at == lstart + 1 || at == lend) {
            done[lstart] = 1;
        } else {
            // Sorted order lets neighbouring points be read as ranges below.
            points.insert(std::upper_bound(points.begin(), points.end(), at), at);
            ++blocks;
        }
        // Next, the largest block that may still gain from a split.
        size_t longest = 0;
        bool found = false;
        for (size_t i = 0; i <= points.size(); ++i) {
            const size_t start = i == 0 ? 0 : points[i - 1];
            // The last range is measured to size - 1, although the first search ran to size;
            // changing either can move the split points.
            const size_t end = i == points.size() ? lz77.size - 1 : points[i];
            if (!done[start] && end - start > longest) {
                lstart = start;
                lend = end;
                found = true;
                longest = end - start;
            }
        }
        if (!found || lend - lstart < 10)
            break;
    }
    return points;
}

std::vector<size_t> BlockSplitter::splitInput(const unsigned char* in, size_t start, size_t end,
                                              size_t maxBlocks) const
{
    LZ77Store store(in);
    {
        BlockState state(options, start, end, false);
        auto hash = std::make_unique<Hash>();
        ZopfliLZ77Greedy(&state.state, in, start, end, &store.store, &hash->hash);
    }
    const std::vector<size_t> lz77Points = splitLZ77(store.store, maxBlocks);
    std::vector<size_t> points;
    size_t position = start;
    // Walks the symbols, adding up the input they cover: distance 0 is a literal of one byte,
    // otherwise litlens holds the match length. From 100, a literal and a match of 5 put symbol 2
    // at 106. This relies on ascending split points.
    for (size_t i = 0; i < store.store.size && points.size() < lz77Points.size(); ++i) {
        if (lz77Points[points.size()] == i)
            points.push_back(position);
        position += store.store.dists[i] == 0 ? 1 : store.store.litlens[i];
    }
    return points;
}

} // namespace ZopfliOnSteroids

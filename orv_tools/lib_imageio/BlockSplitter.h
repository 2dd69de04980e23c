#pragma once

#include "ParallelHooks.h"
#include "ZopfliAdapter.h"

#include <vector>

namespace ZopfliOnSteroids {

// zopfli's block splitting with its cost evaluations spread over the hooks; the split
// points equal zopfli's. maxBlocks 0 means no limit.
class BlockSplitter
{
public:
    BlockSplitter(const ZopfliOptions& options, const ParallelHooks* hooks);

    // Split points as positions in the LZ77 data.
    std::vector<size_t> splitLZ77(const ZopfliLZ77Store& lz77, size_t maxBlocks) const;
    // Split points as input positions in (start, end), from a greedy LZ77 pass.
    std::vector<size_t> splitInput(const unsigned char* in, size_t start, size_t end, size_t maxBlocks) const;

private:
    size_t findMinimum(const ZopfliLZ77Store& lz77, size_t lstart, size_t lend, size_t start, size_t end,
                       double* smallest) const;

    const ZopfliOptions& options;
    const ParallelHooks* hooks;
};

} // namespace ZopfliOnSteroids

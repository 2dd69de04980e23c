#pragma once

#include "ParallelHooks.h"
#include "ZopfliAdapter.h"

#include <vector>

namespace ZopfliOnSteroids {

// Appends deflate data for in[0, size) to out, continuing at bit *bitPosition (0..7, kept
// between calls), with the same bits as ZopfliDeflate for the same options. With hooks,
// dynamic blocks over more than one master block (1,000,000 input bytes) are compressed
// side by side and spliced; inside a master block the LZ77 optimisation of the blocks and
// the split-cost evaluations run through the hooks as well. A cancel seen through the
// hooks leaves an incomplete stream that must not be used.
void deflate(const ZopfliOptions& options, const ParallelHooks* hooks, int btype, bool final,
             const unsigned char* in, size_t size, unsigned char* bitPosition, std::vector<unsigned char>* out);

} // namespace ZopfliOnSteroids

#pragma once

#include "DeflateBitStream.h"
#include "ZopfliAdapter.h"

#include <vector>

namespace ZopfliOnSteroids {

// Writes LZ77 data as deflate blocks the way zopfli's own block writers do, bit for bit,
// into a list of output segments: a stored block only ends the current segment (see
// OutputSegment), so the list can be spliced at any bit position later.
class DeflateBlockWriter
{
public:
    // segments must hold at least one segment; writing goes to the last one.
    DeflateBlockWriter(const ZopfliOptions& options, std::vector<OutputSegment>& segments);

    // zopfli's choice among stored, fixed (with a fixed-tree LZ77 pass where it may pay)
    // and dynamic for lz77[lstart, lend).
    void writeAutoType(bool final, const ZopfliLZ77Store& lz77, size_t lstart, size_t lend);
    // btype 0, 1 or 2 for lz77[lstart, lend).
    void writeBlock(int btype, bool final, const ZopfliLZ77Store& lz77, size_t lstart, size_t lend);
    void writeStored(bool final, size_t start, size_t end);

private:
    DeflateBitStream& bits() { return segments.back().bits; }

    const ZopfliOptions& options;
    std::vector<OutputSegment>& segments;
};

} // namespace ZopfliOnSteroids

#pragma once

// The one file that names zopfli. Debian's library exports the LZ77 optimiser, the cost
// model, the Huffman helpers and the sequential deflate, but not the block writers or the
// split search, which DeflateBlockWriter and BlockSplitter write anew over these exports.
// Rules of the library that the callers rely on:
// - Stores and block states are plain C structs: init before use, clean exactly once
//   (LZ77Store and BlockState below do both).
// - Functions are reentrant; distinct stores and states may be used on distinct threads
//   while the input bytes stay read-only.
// - Allocation failures end the process inside the library; only our own buffers can
//   report them.
// - ZopfliDeflate is the reference for the bytes our deflate must produce.

extern "C" {
#include <zopfli/zopfli.h>
#include <zopfli/deflate.h>
#include <zopfli/hash.h>
#include <zopfli/lz77.h>
#include <zopfli/squeeze.h>
#include <zopfli/symbols.h>
#include <zopfli/tree.h>
#include <zopfli/util.h>

// Exported by the library but declared in none of its headers.
void OptimizeHuffmanForRle(int length, size_t* counts);
}

namespace ZopfliOnSteroids {

class LZ77Store
{
public:
    explicit LZ77Store(const unsigned char* data) { ZopfliInitLZ77Store(data, &store); }
    ~LZ77Store() { ZopfliCleanLZ77Store(&store); }
    LZ77Store(const LZ77Store&) = delete;
    LZ77Store& operator=(const LZ77Store&) = delete;

    ZopfliLZ77Store store;
};

class BlockState
{
public:
    BlockState(const ZopfliOptions& options, size_t start, size_t end, bool matchCache)
    {
        ZopfliInitBlockState(&options, start, end, matchCache ? 1 : 0, &state);
    }
    ~BlockState() { ZopfliCleanBlockState(&state); }
    BlockState(const BlockState&) = delete;
    BlockState& operator=(const BlockState&) = delete;

    ZopfliBlockState state;
};

} // namespace ZopfliOnSteroids

#include "ParallelDeflate.h"

#include "BlockSplitter.h"
#include "DeflateBlockWriter.h"

#include <cstdio>
#include <memory>

namespace ZopfliOnSteroids {

namespace {

constexpr size_t MasterBlockSize = 1000000;

// in[start, end) as deflate blocks into segments; earlier input bytes serve as the window.
void deflateMasterBlock(const ZopfliOptions& options, const ParallelHooks* hooks, int btype, bool final,
                        const unsigned char* in, size_t start, size_t end, std::vector<OutputSegment>* segments)
{
    DeflateBlockWriter writer(options, *segments);
    if (btype == 0) {
        writer.writeStored(final, start, end);
        return;
    }
    if (btype == 1) {
        LZ77Store store(in);
        BlockState state(options, start, end, true);
        ZopfliLZ77OptimalFixed(&state.state, in, start, end, &store.store);
        writer.writeBlock(1, final, store.store, 0, store.store.size);
        return;
    }

    const BlockSplitter splitter(options, hooks);
    std::vector<size_t> inputPoints;
    if (options.blocksplitting && !isCancelled(hooks))
        inputPoints = splitter.splitInput(in, start, end, size_t(options.blocksplittingmax));

    const size_t blocks = inputPoints.size() + 1;
    std::vector<std::unique_ptr<LZ77Store>> stores(blocks);
    for (auto& store : stores)
        store = std::make_unique<LZ77Store>(in);
    auto optimise = [&](size_t i) {
        if (isCancelled(hooks))
            return;
        const size_t blockStart = i == 0 ? start : inputPoints[i - 1];
        const size_t blockEnd = i == inputPoints.size() ? end : inputPoints[i];
        BlockState state(options, blockStart, blockEnd, true);
        ZopfliLZ77Optimal(&state.state, in, blockStart, blockEnd, options.numiterations, &stores[i]->store);
    };
    forEachIndex(blocks > 1 ? hooks : nullptr, blocks, optimise);
    if (isCancelled(hooks))
        return;

    LZ77Store lz77(in);
    std::vector<size_t> points;
    double totalCost = 0;
    for (size_t i = 0; i < blocks; ++i) {
        totalCost += ZopfliCalculateBlockSizeAutoType(&stores[i]->store, 0, stores[i]->store.size);
        ZopfliAppendLZ77Store(&stores[i]->store, &lz77.store);
        if (i + 1 < blocks)
            points.push_back(lz77.store.size);
    }
    stores.clear();

    if (options.blocksplitting && points.size() > 1 && !isCancelled(hooks)) {
        std::vector<size_t> points2 = splitter.splitLZ77(lz77.store, size_t(options.blocksplittingmax));
        double totalCost2 = 0;
        for (size_t i = 0; i <= points2.size(); ++i) {
            const size_t from = i == 0 ? 0 : points2[i - 1];
            const size_t to = i == points2.size() ? lz77.store.size : points2[i];
            totalCost2 += ZopfliCalculateBlockSizeAutoType(&lz77.store, from, to);
        }
        if (totalCost2 < totalCost)
            points = std::move(points2);
    }
    if (isCancelled(hooks))
        return;
    for (size_t i = 0; i <= points.size(); ++i) {
        const size_t from = i == 0 ? 0 : points[i - 1];
        const size_t to = i == points.size() ? lz77.store.size : points[i];
        writer.writeAutoType(i == points.size() && final, lz77.store, from, to);
    }
}

void splice(const std::vector<OutputSegment>& segments, const unsigned char* in, DeflateBitStream* out)
{
    for (const OutputSegment& segment : segments) {
        out->append(segment.bits);
        if (segment.hasStoredBlock)
            out->addStoredBlock(segment.storedFinal, in, segment.storedStart, segment.storedEnd);
    }
}

} // namespace

void deflate(const ZopfliOptions& options, const ParallelHooks* hooks, int btype, bool final,
             const unsigned char* in, size_t size, unsigned char* bitPosition, std::vector<unsigned char>* out)
{
    const size_t before = out->size();
    DeflateBitStream stream;
    stream.bytes = std::move(*out);
    stream.bitPosition = *bitPosition;

    const size_t masterBlocks = size == 0 ? 1 : (size + MasterBlockSize - 1) / MasterBlockSize;
    auto range = [&](size_t i) { return std::make_pair(i * MasterBlockSize, std::min(size, (i + 1) * MasterBlockSize)); };
    if (hooks && hooks->parallelFor && btype == 2 && masterBlocks > 1) {
        std::vector<std::vector<OutputSegment>> outputs(masterBlocks);
        forEachIndex(hooks, masterBlocks, [&](size_t i) {
            outputs[i].emplace_back();
            const auto [start, end] = range(i);
            deflateMasterBlock(options, hooks, btype, final && i + 1 == masterBlocks, in, start, end, &outputs[i]);
        });
        for (std::vector<OutputSegment>& segments : outputs) {
            splice(segments, in, &stream);
            segments.clear();
            segments.shrink_to_fit();
        }
    } else {
        for (size_t i = 0; i < masterBlocks; ++i) {
            std::vector<OutputSegment> segments(1);
            const auto [start, end] = range(i);
            deflateMasterBlock(options, hooks, btype, final && i + 1 == masterBlocks, in, start, end, &segments);
            splice(segments, in, &stream);
        }
    }

    *out = std::move(stream.bytes);
    *bitPosition = stream.bitPosition;
    if (options.verbose) {
        const size_t written = out->size() - before;
        std::fprintf(stderr, "Original Size: %lu, Deflate: %lu, Compression: %f%% Removed\n", (unsigned long)size,
                     (unsigned long)written, 100.0 * (double(size) - double(written)) / double(size));
    }
}

} // namespace ZopfliOnSteroids

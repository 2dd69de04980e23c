/*
 * Writes ranges of an LZ77 store as deflate blocks. Automatic selection prices the stored, fixed
 * and dynamic forms of a range and hands the cheapest to writeBlock, which emits header, tree and
 * symbols into the current bit stream. A stored block is only noted in the last output segment,
 * and a new segment is opened for whatever follows. The helpers choose the code lengths of a
 * dynamic block by computing the exact size of the tree and data for each candidate. Tree and
 * symbols must be written from the same lengths, or the block cannot be decoded.
 */
#include "DeflateBlockWriter.h"

#include <array>
#include <cstring>

namespace ZopfliOnSteroids {

namespace {

using LitLenArray = std::array<unsigned, ZOPFLI_NUM_LL>;
using DistArray = std::array<unsigned, ZOPFLI_NUM_D>;

// Old zlib versions and some decoders reject trees with fewer than two distance codes.
void patchDistanceCodes(DistArray& lengths)
{
    int used = 0;
    for (int i = 0; i < 30; ++i) {
        if (lengths[size_t(i)])
            ++used;
        if (used >= 2)
            return;
    }
    // A lone code at symbol 0 gets symbol 1 as its partner; a lone code elsewhere gets symbol 0.
    // The added code is never used by the data and costs only tree bits.
    if (used == 0)
        lengths[0] = lengths[1] = 1;
    else
        lengths[lengths[0] ? 1 : 0] = 1;
}

// The code-length encoding of a dynamic tree with the given run-length codes allowed;
// returns its size in bits and writes it when out is not null.
size_t encodeTree(const LitLenArray& llLengths, const DistArray& dLengths, bool use16, bool use17, bool use18,
                  DeflateBitStream* out)
{
    static const unsigned order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    // hlit and hdist count the codes sent beyond the mandatory 257 and 1, after dropping unused
    // ones at the end. If the highest used length symbol is 265, hlit is 9.
    unsigned hlit = 29;
    unsigned hdist = 29;
    while (hlit > 0 && llLengths[257 + hlit - 1] == 0)
        --hlit;
    while (hdist > 0 && dLengths[1 + hdist - 1] == 0)
        --hdist;
    const size_t hlit2 = hlit + 257;
    const size_t total = hlit2 + hdist + 1;
    // Both tables are encoded as one sequence, so a run may cross from the literal lengths into
    // the distance lengths.
    auto lengthAt = [&](size_t i) { return i < hlit2 ? llLengths[i] : dLengths[i - hlit2]; };

    size_t counts[19] = {};
    std::vector<unsigned> rle, rleBits;
    auto emit = [&](unsigned symbol, unsigned extra) {
        ++counts[symbol];
        if (out) {
            rle.push_back(symbol);
            rleBits.push_back(extra);
        }
    };
    for (size_t i = 0; i < total; ++i) {
        const unsigned symbol = lengthAt(i) & 255;
        size_t count = 1;
        // Runs are only gathered if an allowed code could shorten them; otherwise count stays 1
        // and each length is sent by itself.
        if (use16 || (symbol == 0 && (use17 || use18))) {
            for (size_t j = i + 1; j < total && symbol == lengthAt(j); ++j)
                ++count;
        }
        // Moves to the last entry of the run; the loop's own increment then steps past it.
        i += count - 1;
        if (symbol == 0 && count >= 3) {
            // Long zero runs are taken first. With both codes allowed, 145 zeros become symbol 18
            // for 138 (extra value 127) and symbol 17 for the remaining 7 (extra value 4).
            if (use18) {
                for (; count >= 11; ) {
                    const size_t run = std::min<size_t>(count, 138);
                    emit(18, unsigned(run - 11));
                    count -= run;
                }
            }
            if (use17) {
                for (; count >= 3; ) {
                    const size_t run = std::min<size_t>(count, 10);
                    emit(17, unsigned(run - 3));
                    count -= run;
                }
            }
        }
        // Symbol 16 repeats the length before it, so the first one is sent plainly and at least
        // three must follow. Eight lengths of 5 become a plain 5, a repeat of 6 (extra value 3)
        // and one more plain 5.
        if (use16 && count >= 4) {
            --count;
            emit(symbol, 0);
            for (; count >= 3; ) {
                const size_t run = std::min<size_t>(count, 6);
                emit(16, unsigned(run - 3));
                count -= run;
            }
        }
        // Sends what the run-length codes left over, or the whole run if none applied.
        for (; count > 0; --count)
            emit(symbol, 0);
    }

    unsigned codeLengths[19];
    unsigned codeSymbols[19];
    // The limit is 7 because each of these lengths is written in 3 bits.
    ZopfliCalculateBitLengths(counts, 19, 7, codeLengths);
    // Drops unused code lengths from the end of the transmission order; the first four are sent in
    // any case.
    unsigned hclen = 15;
    while (hclen > 0 && counts[order[hclen + 4 - 1]] == 0)
        --hclen;
    if (out) {
        ZopfliLengthsToSymbols(codeLengths, 19, 7, codeSymbols);
        out->addBits(hlit, 5);
        out->addBits(hdist, 5);
        out->addBits(hclen, 4);
        for (unsigned i = 0; i < hclen + 4; ++i)
            out->addBits(codeLengths[order[i]], 3);
        for (size_t i = 0; i < rle.size(); ++i) {
            out->addHuffmanBits(codeSymbols[rle[i]], codeLengths[rle[i]]);
            if (rle[i] == 16)
                out->addBits(rleBits[i], 2);
            else if (rle[i] == 17)
                out->addBits(rleBits[i], 3);
            else if (rle[i] == 18)
                out->addBits(rleBits[i], 7);
        }
    }
    // The 14 bits are the three count fields of 5, 5 and 4 bits. The sum matches what is written
    // when out is set, but leaves out the block's own 3-bit header.
    size_t size = 14 + (hclen + 4) * 3;
    for (int i = 0; i < 19; ++i)
        size += codeLengths[i] * counts[i];
    return size + counts[16] * 2 + counts[17] * 3 + counts[18] * 7;
}

// The run-length options whose tree encoding is smallest (the first of equal ones).
int bestTreeEncoding(const LitLenArray& llLengths, const DistArray& dLengths, size_t* size)
{
    // The bits of i allow symbols 16, 17 and 18 in turn, so 5 means 16 and 18. writeBlock unpacks
    // the returned value the same way. A bestSize of 0 means nothing has been tried yet, as no
    // tree takes 0 bits.
    int best = 0;
    size_t bestSize = 0;
    for (int i = 0; i < 8; ++i) {
        const size_t s = encodeTree(llLengths, dLengths, i & 1, i & 2, i & 4, nullptr);
        if (bestSize == 0 || s < bestSize) {
            bestSize = s;
            best = i;
        }
    }
    *size = bestSize;
    return best;
}

// Adds up the data bits entry by entry, without block header and tree. A distance of 0 marks a
// literal, whose litlens value is the byte itself.
size_t symbolSizeSmall(const LitLenArray& llLengths, const DistArray& dLengths, const ZopfliLZ77Store& lz77,
                       size_t lstart, size_t lend)
{
    size_t result = 0;
    for (size_t i = lstart; i < lend; ++i) {
        if (lz77.dists[i] == 0) {
            result += llLengths[lz77.litlens[i]];
        } else {
            const int ll = ZopfliGetLengthSymbol(lz77.litlens[i]);
            const int d = ZopfliGetDistSymbol(lz77.dists[i]);
            result += llLengths[size_t(ll)] + dLengths[size_t(d)];
            result += size_t(ZopfliGetLengthSymbolExtraBits(ll) + ZopfliGetDistSymbolExtraBits(d));
        }
    }
    return result + llLengths[256];
}

// Gives the same total from the histogram, which takes a fixed number of steps however long the
// range is. Short ranges are summed directly instead. The counts must belong to exactly lstart to
// lend.
size_t symbolSize(const size_t* llCounts, const size_t* dCounts, const LitLenArray& llLengths,
                  const DistArray& dLengths, const ZopfliLZ77Store& lz77, size_t lstart, size_t lend)
{
    if (lstart + ZOPFLI_NUM_LL * 3 > lend)
        return symbolSizeSmall(llLengths, dLengths, lz77, lstart, lend);
    size_t result = 0;
    for (int i = 0; i < 256; ++i)
        result += llLengths[size_t(i)] * llCounts[i];
    for (int i = 257; i < 286; ++i)
        result += (llLengths[size_t(i)] + size_t(ZopfliGetLengthSymbolExtraBits(i))) * llCounts[i];
    for (int i = 0; i < 30; ++i)
        result += (dLengths[size_t(i)] + size_t(ZopfliGetDistSymbolExtraBits(i))) * dCounts[i];
    // The loops skip symbol 256, so its single use is added here.
    return result + llLengths[256];
}

// Builds two sets of code lengths, one from the true counts and one from smoothed counts, and
// keeps the set with the smaller tree plus data. On a tie the first one stays.
void dynamicLengths(const ZopfliLZ77Store& lz77, size_t lstart, size_t lend, LitLenArray& llLengths,
                    DistArray& dLengths)
{
    size_t llCounts[ZOPFLI_NUM_LL];
    size_t dCounts[ZOPFLI_NUM_D];
    ZopfliLZ77GetHistogram(&lz77, lstart, lend, llCounts, dCounts);
    // The end-of-block symbol is not an entry of the store but is written once per block, so it
    // needs a code.
    llCounts[256] = 1;
    ZopfliCalculateBitLengths(llCounts, ZOPFLI_NUM_LL, 15, llLengths.data());
    ZopfliCalculateBitLengths(dCounts, ZOPFLI_NUM_D, 15, dLengths.data());
    // Must come before the tree is measured, since it may add a length to it.
    patchDistanceCodes(dLengths);

    // Counts flattened for run-length coding may give a smaller tree plus data.
    size_t treeSize = 0;
    bestTreeEncoding(llLengths, dLengths, &treeSize);
    const double size = double(treeSize) + double(symbolSize(llCounts, dCounts, llLengths, dLengths, lz77, lstart, lend));

    size_t llCounts2[ZOPFLI_NUM_LL];
    size_t dCounts2[ZOPFLI_NUM_D];
    // The smoothing changes counts in place, and the true ones are still needed below.
    std::memcpy(llCounts2, llCounts, sizeof(llCounts2));
    std::memcpy(dCounts2, dCounts, sizeof(dCounts2));
    OptimizeHuffmanForRle(ZOPFLI_NUM_LL, llCounts2);
    OptimizeHuffmanForRle(ZOPFLI_NUM_D, dCounts2);
    LitLenArray llLengths2;
    DistArray dLengths2;
    ZopfliCalculateBitLengths(llCounts2, ZOPFLI_NUM_LL, 15, llLengths2.data());
    ZopfliCalculateBitLengths(dCounts2, ZOPFLI_NUM_D, 15, dLengths2.data());
    patchDistanceCodes(dLengths2);
    size_t treeSize2 = 0;
    bestTreeEncoding(llLengths2, dLengths2, &treeSize2);
    // Priced with the true counts: smoothing only shapes the codes, while the symbols written stay
    // the same.
    const double size2 =
        double(treeSize2) + double(symbolSize(llCounts, dCounts, llLengths2, dLengths2, lz77, lstart, lend));
    if (size2 < size) {
        llLengths = llLengths2;
        dLengths = dLengths2;
    }
}

void fixedLengths(LitLenArray& llLengths, DistArray& dLengths)
{
    for (size_t i = 0; i < 144; ++i)
        llLengths[i] = 8;
    for (size_t i = 144; i < 256; ++i)
        llLengths[i] = 9;
    for (size_t i = 256; i < 280; ++i)
        llLengths[i] = 7;
    for (size_t i = 280; i < 288; ++i)
        llLengths[i] = 8;
    dLengths.fill(5);
}

} // namespace

DeflateBlockWriter::DeflateBlockWriter(const ZopfliOptions& options, std::vector<OutputSegment>& segments)
    : options(options), segments(segments)
{
}

void DeflateBlockWriter::writeStored(bool final, size_t start, size_t end)
{
    // There must already be a segment, because back() on an empty vector is undefined. The bytes
    // themselves are not copied, only their range in the input.
    OutputSegment& last = segments.back();
    last.hasStoredBlock = true;
    last.storedFinal = final;
    last.storedStart = start;
    last.storedEnd = end;
    // Later bits must land behind the stored block, so they need a segment of their own.
    segments.emplace_back();
}

void DeflateBlockWriter::writeBlock(int btype, bool final, const ZopfliLZ77Store& lz77, size_t lstart, size_t lend)
{
    if (btype == 0) {
        const size_t length = ZopfliLZ77GetByteRange(&lz77, lstart, lend);
        // An empty range has no entry to take a position from, and lstart may even be one past the
        // last.
        const size_t position = lstart == lend ? 0 : lz77.pos[lstart];
        writeStored(final, position, position + length);
        return;
    }
    DeflateBitStream& out = bits();
    out.addBit(final ? 1 : 0);
    // The type goes in low bit first: a dynamic block, type 2, writes 0 and then 1.
    out.addBit(unsigned(btype) & 1);
    out.addBit((unsigned(btype) & 2) >> 1);

    LitLenArray llLengths{};
    DistArray dLengths{};
    if (btype == 1) {
        fixedLengths(llLengths, dLengths);
    } else {
        dynamicLengths(lz77, lstart, lend, llLengths, dLengths);
        size_t treeSize = 0;
        // dynamicLengths hands back only the lengths, so the run-length options that suit them are
        // determined again before writing.
        const int best = bestTreeEncoding(llLengths, dLengths, &treeSize);
        encodeTree(llLengths, dLengths, best & 1, best & 2, best & 4, &out);
    }
    unsigned llSymbols[ZOPFLI_NUM_LL];
    unsigned dSymbols[ZOPFLI_NUM_D];
    ZopfliLengthsToSymbols(llLengths.data(), ZOPFLI_NUM_LL, 15, llSymbols);
    ZopfliLengthsToSymbols(dLengths.data(), ZOPFLI_NUM_D, 15, dSymbols);
    for (size_t i = lstart; i < lend; ++i) {
        const unsigned dist = lz77.dists[i];
        const unsigned litlen = lz77.litlens[i];
        if (dist == 0) {
            out.addHuffmanBits(llSymbols[litlen], llLengths[litlen]);
            continue;
        }
        // A match is a length code with its extra bits, then a distance code with its own. Length
        // 14, for example, is symbol 266 plus one extra bit of 1. The decoder expects exactly this
        // order.
        const unsigned lls = unsigned(ZopfliGetLengthSymbol(int(litlen)));
        const unsigned ds = unsigned(ZopfliGetDistSymbol(int(dist)));
        out.addHuffmanBits(llSymbols[lls], llLengths[lls]);
        out.addBits(unsigned(ZopfliGetLengthExtraBitsValue(int(litlen))), unsigned(ZopfliGetLengthExtraBits(int(litlen))));
        out.addHuffmanBits(dSymbols[ds], dLengths[ds]);
        out.addBits(unsigned(ZopfliGetDistExtraBitsValue(int(dist))), unsigned(ZopfliGetDistExtraBits(int(dist))));
    }
    out.addHuffmanBits(llSymbols[256], llLengths[256]);
}

void DeflateBlockWriter::writeAutoType(bool final, const ZopfliLZ77Store& lz77, size_t lstart, size_t lend)
{
    const double storedCost = ZopfliCalculateBlockSize(&lz77, lstart, lend, 0);
    double fixedCost = ZopfliCalculateBlockSize(&lz77, lstart, lend, 1);
    const double dynamicCost = ZopfliCalculateBlockSize(&lz77, lstart, lend, 2);
    // A fixed-tree LZ77 pass only for small blocks or where the fixed tree is close anyway.
    const bool expensiveFixed = lz77.size < 1000 || fixedCost <= dynamicCost * 1.1;

    // An empty range becomes the shortest complete block: 3 header bits of a fixed block and the 7
    // zero bits that are its end-of-block code. Returning here also keeps lz77.pos[lstart] below
    // from being read for a range without entries.
    if (lstart == lend) {
        DeflateBitStream& out = bits();
        out.addBits(final ? 1 : 0, 1);
        out.addBits(1, 2);
        out.addBits(0, 7);
        return;
    }
    // Stays empty unless the pass below runs, so it may only be written when expensiveFixed is
    // set.
    LZ77Store fixedStore(lz77.data);
    if (expensiveFixed) {
        const size_t instart = lz77.pos[lstart];
        const size_t inend = instart + ZopfliLZ77GetByteRange(&lz77, lstart, lend);
        // The given matches were not chosen for the fixed code's lengths, so the same input bytes
        // are parsed again for it, and the new cost replaces the old before the types are
        // compared.
        BlockState state(options, instart, inend, true);
        ZopfliLZ77OptimalFixed(&state.state, lz77.data, instart, inend, &fixedStore.store);
        fixedCost = ZopfliCalculateBlockSize(&fixedStore.store, 0, fixedStore.store.size, 1);
    }
    // Stored wins only if it is strictly smaller than both others, and fixed only if strictly
    // smaller than dynamic, so a tie with the dynamic cost goes to the dynamic block.
    if (storedCost < fixedCost && storedCost < dynamicCost)
        writeBlock(0, final, lz77, lstart, lend);
    else if (fixedCost < dynamicCost && expensiveFixed)
        writeBlock(1, final, fixedStore.store, 0, fixedStore.store.size);
    else if (fixedCost < dynamicCost)
        writeBlock(1, final, lz77, lstart, lend);
    else
        writeBlock(2, final, lz77, lstart, lend);
}

} // namespace ZopfliOnSteroids

#include "LibdeflateAdapter.h"

#include "DeflateBlockWalker.h"

#include <libdeflate.h>

#include <algorithm>
#include <memory>
#include <new>

namespace QtUniversalImageLoader::Libdeflate {

namespace {

constexpr int HighestLevel = 7;

struct CompressorDeleter
{
    void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};

using Compressor = std::unique_ptr<libdeflate_compressor, CompressorDeleter>;

// Setting a compressor up clears its match tables, which costs as much as deflating a small
// image; each thread keeps one of the last level it used.
const Compressor& threadCompressor(int level)
{
    thread_local Compressor compressor;
    thread_local int compressorLevel = -1;
    if (compressorLevel != level) {
        compressor.reset(libdeflate_alloc_compressor(level));
        if (!compressor) {
            compressorLevel = -1;
            throw std::bad_alloc();
        }
        compressorLevel = level;
    }
    return compressor;
}

} // namespace

QByteArray deflateBand(int level, QByteArrayView data, bool last)
{
    const Compressor& compressor = threadCompressor(std::min(level, HighestLevel));
    // Room for the empty stored block that ends a band which is not the last.
    const qsizetype bound = qsizetype(libdeflate_deflate_compress_bound(compressor.get(), size_t(data.size())));
    QByteArray output(bound + 5, Qt::Uninitialized);
    const size_t written = libdeflate_deflate_compress(compressor.get(), data.data(), size_t(data.size()),
                                                       output.data(), size_t(bound));
    if (written == 0)
        return QByteArray();
    output.truncate(qsizetype(written));
    if (last)
        return output;

    const DeflateBlockWalker::LastBlock block = DeflateBlockWalker::findLastBlock(output);
    if (block.headerBit < 0)
        return QByteArray();
    const qsizetype headerByte = qsizetype(block.headerBit / 8);
    output[headerByte] = char(output[headerByte] & ~(1 << (block.headerBit % 8)));
    // The stored block's three header bits are zero, like the padding they go into; when
    // fewer padding bits are left they spill into one more byte.
    if (block.paddingBits < 3)
        output.append('\0');
    output.append(QByteArray::fromRawData("\x00\x00\xff\xff", 4));
    return output;
}

uint32_t adler32(uint32_t adler, QByteArrayView data)
{
    return libdeflate_adler32(adler, data.data(), size_t(data.size()));
}

} // namespace QtUniversalImageLoader::Libdeflate

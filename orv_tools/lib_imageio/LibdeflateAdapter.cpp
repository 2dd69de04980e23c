#include "LibdeflateAdapter.h"

#include <libdeflate.h>
#include <zlib.h>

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

// Where a complete raw deflate stream's last block header starts, in bits, and how many
// padding bits end its last byte. zlib's inflate stops at every block boundary when asked
// to; the stream must end exactly at the end of the bytes.
struct LastBlock
{
    qsizetype headerBit = -1;
    int paddingBits = 0;
};

LastBlock findLastBlock(QByteArrayView stream)
{
    z_stream inflater{};
    if (inflateInit2(&inflater, -15) != Z_OK)
        throw std::bad_alloc();
    inflater.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    inflater.avail_in = uInt(stream.size());
    unsigned char scratch[65536];
    LastBlock found;
    LastBlock block;
    block.headerBit = 0;
    for (;;) {
        inflater.next_out = scratch;
        inflater.avail_out = sizeof scratch;
        const int code = inflate(&inflater, Z_BLOCK);
        if (code == Z_STREAM_END) {
            if (inflater.avail_in == 0)
                found = block;
            break;
        }
        if (code != Z_OK)
            break;
        // At a block boundary the low bits count the unused bits of the last byte read, and
        // 64 marks the end of the final block.
        const int unusedBits = inflater.data_type & 7;
        if (!(inflater.data_type & 128))
            continue;
        if (inflater.data_type & 64)
            block.paddingBits = unusedBits;
        else
            block.headerBit = (stream.size() - qsizetype(inflater.avail_in)) * 8 - unusedBits;
    }
    inflateEnd(&inflater);
    return found;
}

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

    const LastBlock block = findLastBlock(output);
    if (block.headerBit < 0)
        return QByteArray();
    output[block.headerBit / 8] = char(output[block.headerBit / 8] & ~(1 << (block.headerBit % 8)));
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

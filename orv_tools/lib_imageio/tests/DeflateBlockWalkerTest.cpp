/*
 * Raw deflate streams are built with zlib and Libdeflate, and DeflateBlockWalker::findLastBlock
 * must report the same last block as zlib's own inflate. streams() supplies the same inputs to the
 * three tests, which use them whole, cut or padded, and with one bit flipped. zlibLastBlock() is
 * the reference for the whole and the damaged ones. A headerBit below 0 stands for no complete
 * stream, and the random data comes from fixed seeds, so a failure repeats.
 */
#include "DeflateBlockWalker.h"
#include "LibdeflateAdapter.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>
#include <zlib.h>

#include <vector>

using namespace QtUniversalImageLoader;

namespace {

using LastBlock = DeflateBlockWalker::LastBlock;

// zlib's answer: inflate stops at every block boundary when asked to, and tells whether the
// block just ended was the final one and how many bits of the last byte read are unused.
LastBlock zlibLastBlock(const QByteArray& stream)
{
    z_stream inflater{};
    // Negative window bits select raw deflate without zlib header or checksum, which is also what
    // zlibStream() writes.
    if (inflateInit2(&inflater, -15) != Z_OK)
        return {};
    inflater.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.constData()));
    inflater.avail_in = uInt(stream.size());
    // The output is thrown away, so each call may overwrite the last one: inflate keeps its own
    // window for back references.
    unsigned char scratch[65536];
    LastBlock found;
    // A raw stream begins with a block header at bit 0, and inflate reports no boundary before it,
    // so the start of the first block has to be preset.
    LastBlock block{0, 0};
    for (;;) {
        inflater.next_out = scratch;
        inflater.avail_out = sizeof scratch;
        const int code = inflate(&inflater, Z_BLOCK);
        if (code == Z_STREAM_END) {
            // Bytes left over after the final block disqualify the stream, and found keeps its
            // default value.
            if (inflater.avail_in == 0)
                found = block;
            break;
        }
        if (code != Z_OK)
            break;
        // Bit 128 is set when inflate stopped at the end of a block. Without it the call returned
        // because scratch was full or the input ran out; in the second case the next call makes no
        // progress and its error code ends the loop.
        if (!(inflater.data_type & 128))
            continue;
        const int unusedBits = inflater.data_type & 7;
        // Bit 64 marks the final block. headerBit then still holds the boundary before it, which
        // is where that block starts. Any other boundary starts the next block: with 10 bytes read
        // and 3 bits unused, at bit 10 * 8 - 3 = 77.
        if (inflater.data_type & 64)
            block.paddingBits = unusedBits;
        else
            block.headerBit = (stream.size() - qsizetype(inflater.avail_in)) * 8 - unusedBits;
    }
    inflateEnd(&inflater);
    return found;
}

// A raw zlib stream of data in pieces, each ended by flush (Z_BLOCK, Z_SYNC_FLUSH, ...),
// the last by Z_FINISH.
QByteArray zlibStream(const QByteArray& data, int level, int strategy, qsizetype piece, int flush)
{
    z_stream deflater{};
    if (deflateInit2(&deflater, level, Z_DEFLATED, -15, 8, strategy) != Z_OK)
        return QByteArray();
    // The whole output must fit, since deflate never gets a second buffer. Each piece adds 64
    // bytes for its flush: 120000 bytes in pieces of 23333 give (5 + 2) * 64 = 448 extra. A piece
    // of 0 would divide by zero.
    QByteArray out(qsizetype(deflateBound(&deflater, uLong(data.size()))) + 64 * (data.size() / piece + 2), '\0');
    deflater.next_out = reinterpret_cast<Bytef*>(out.data());
    deflater.avail_out = uInt(out.size());
    qsizetype at = 0;
    int code = Z_OK;
    // Runs at least once, so that empty data still gets the Z_FINISH call that writes a final
    // block.
    do {
        const qsizetype size = std::min(piece, data.size() - at);
        deflater.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData() + at));
        deflater.avail_in = uInt(size);
        at += size;
        code = deflate(&deflater, at == data.size() ? Z_FINISH : flush);
    } while (at < data.size());
    out.truncate(qsizetype(deflater.total_out));
    deflateEnd(&deflater);
    return code == Z_STREAM_END ? out : QByteArray();
}

// Bytes are drawn from 0 to spread - 1, so a spread of 6 leaves few distinct literals to code,
// while 256 leaves next to nothing to compress.
QByteArray noise(qsizetype size, int spread, int seed)
{
    QRandomGenerator generator(static_cast<quint32>(seed));
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& c : bytes)
        c = char(generator.bounded(spread));
    return bytes;
}

QByteArray text(qsizetype size)
{
    QByteArray bytes;
    while (bytes.size() < size)
        bytes += "Rows of a texture sheet repeat with small changes " + QByteArray::number(bytes.size() % 1013);
    return bytes.left(size);
}

struct StreamCase
{
    const char* name;
    QByteArray stream;
};

std::vector<StreamCase> streams()
{
    const QByteArray light = noise(100000, 6, 1);
    const QByteArray mixed = text(40000) + noise(20000, 256, 2) + QByteArray(30000, '\0') + noise(30000, 20, 3);
    std::vector<StreamCase> cases = {
        {"zlib empty", zlibStream(QByteArray(), 6, Z_DEFAULT_STRATEGY, 1, Z_NO_FLUSH)},
        {"zlib one byte", zlibStream("x", 9, Z_DEFAULT_STRATEGY, 1, Z_NO_FLUSH)},
        {"zlib stored", zlibStream(mixed, 0, Z_DEFAULT_STRATEGY, 70000, Z_NO_FLUSH)},
        {"zlib fixed", zlibStream(text(50000), 6, Z_FIXED, 7000, Z_BLOCK)},
        {"zlib Huffman only", zlibStream(light, 6, Z_HUFFMAN_ONLY, 100000, Z_NO_FLUSH)},
        {"zlib run lengths", zlibStream(mixed, 6, Z_RLE, 30000, Z_PARTIAL_FLUSH)},
        {"zlib zeros", zlibStream(QByteArray(100000, '\0'), 9, Z_DEFAULT_STRATEGY, 100000, Z_NO_FLUSH)},
        {"zlib synced pieces", zlibStream(mixed, 9, Z_DEFAULT_STRATEGY, 23333, Z_SYNC_FLUSH)},
        {"zlib blocks", zlibStream(mixed, 1, Z_DEFAULT_STRATEGY, 3000, Z_BLOCK)},
        {"zlib full flushes", zlibStream(light, 6, Z_FILTERED, 30000, Z_FULL_FLUSH)},
    };
    for (int level = 0; level <= 9; ++level) {
        cases.push_back({"libdeflate mixed", Libdeflate::deflateBand(level, mixed, true)});
        cases.push_back({"libdeflate light noise", Libdeflate::deflateBand(level, light, true)});
    }
    cases.push_back({"libdeflate one byte", Libdeflate::deflateBand(7, "y", true)});
    cases.push_back({"libdeflate empty", Libdeflate::deflateBand(7, QByteArray(), true)});
    return cases;
}

TEST(DeflateBlockWalker, findsTheLastBlockWhereZlibDoes)
{
    for (const StreamCase& c : streams()) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.stream.isEmpty());
        const LastBlock expected = zlibLastBlock(c.stream);
        // Without this check, a reference that failed would agree with a walker that found
        // nothing.
        ASSERT_GE(expected.headerBit, 0);
        const LastBlock found = DeflateBlockWalker::findLastBlock(c.stream);
        EXPECT_EQ(found.headerBit, expected.headerBit);
        EXPECT_EQ(found.paddingBits, expected.paddingBits);
    }
}

TEST(DeflateBlockWalker, refusesCutAndPaddedStreams)
{
    for (const StreamCase& c : streams()) {
        SCOPED_TRACE(c.name);
        // Takes about 16 prefixes of a long stream, the empty one included. The lower limit of 1
        // keeps the loop moving for streams shorter than 16 bytes.
        const qsizetype step = std::max<qsizetype>(1, c.stream.size() / 16);
        for (qsizetype size = 0; size < c.stream.size(); size += step)
            EXPECT_EQ(DeflateBlockWalker::findLastBlock(c.stream.left(size)).headerBit, -1) << size;
        EXPECT_EQ(DeflateBlockWalker::findLastBlock(c.stream.left(c.stream.size() - 1)).headerBit, -1);
        // The deflate data is complete here; the one extra byte alone must lead to refusal, as in
        // zlibLastBlock().
        EXPECT_EQ(DeflateBlockWalker::findLastBlock(c.stream + '\0').headerBit, -1);
    }
}

// Damaged streams end the walk without a fault; whatever zlib still reads as a whole stream
// is walked to the same last block.
TEST(DeflateBlockWalker, walksDamagedStreamsSafely)
{
    QRandomGenerator random(9);
    for (const StreamCase& c : streams()) {
        SCOPED_TRACE(c.name);
        for (int round = 0; round < 16; ++round) {
            QByteArray damaged = c.stream;
            const qsizetype at = qsizetype(random.bounded(quint32(damaged.size())));
            // Raw deflate has no checksum, so a flipped bit can still leave a whole stream, for
            // example when it lies in the bytes of a stored block.
            damaged[at] = char(damaged[at] ^ (1 << random.bounded(8)));
            const LastBlock expected = zlibLastBlock(damaged);
            const LastBlock found = DeflateBlockWalker::findLastBlock(damaged);
            if (expected.headerBit >= 0) {
                EXPECT_EQ(found.headerBit, expected.headerBit) << at;
                EXPECT_EQ(found.paddingBits, expected.paddingBits) << at;
            }
        }
    }
}

} // namespace

/*
 * Checks that deflate bands compressed one by one join into a single valid raw stream. The test
 * cuts each input into bands, compresses them separately, appends the results and lets zlib
 * inflate the whole, so an independent decoder judges the output.
 */
#include "LibdeflateAdapter.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>
#include <zlib.h>

#include <vector>

using namespace QtUniversalImageLoader;

namespace {

// The raw deflate stream inflated by zlib; null unless it ends exactly at its last byte.
QByteArray inflateRaw(const QByteArray& stream, qsizetype expectedSize)
{
    z_stream inflater{};
    // Minus 15 asks zlib for raw deflate with a 32 KiB window, with no header or checksum.
    if (inflateInit2(&inflater, -15) != Z_OK)
        return QByteArray();
    // The spare byte makes a stream that is one byte too long show up as a size mismatch. A still
    // longer one runs out of room and ends without Z_STREAM_END.
    QByteArray out(expectedSize + 1, Qt::Uninitialized);
    inflater.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.constData()));
    inflater.avail_in = uInt(stream.size());
    inflater.next_out = reinterpret_cast<Bytef*>(out.data());
    inflater.avail_out = uInt(out.size());
    const int code = inflate(&inflater, Z_FINISH);
    const bool whole = code == Z_STREAM_END && inflater.avail_in == 0;
    out.truncate(qsizetype(inflater.total_out));
    inflateEnd(&inflater);
    return whole ? out : QByteArray();
}

QByteArray noise(qsizetype size, int spread)
{
    QRandomGenerator random(11);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& c : bytes)
        c = char(random.bounded(spread));
    return bytes;
}

struct BandCase
{
    const char* name;
    QByteArray data;
    std::vector<qsizetype> bandSizes;  // the last band takes the rest
};

TEST(LibdeflateAdapter, bandsJoinIntoOneStreamAtEveryLevel)
{
    QByteArray text;
    while (text.size() < 300000)
        text += "Filtered rows repeat themselves with small changes " + QByteArray::number(text.size() % 977);
    // The bands of 65535 and 65536 bytes sit at and just past the most that one stored deflate
    // block can hold.
    const BandCase cases[] = {
        {"one byte", QByteArray(1, 'x'), {}},
        {"zeros", QByteArray(200000, '\0'), {1, 65536}},
        {"light noise", noise(250000, 6), {70001, 3, 100000}},
        {"incompressible", noise(140000, 256), {65535, 65536}},
        {"text", text, {1000, 2000, 3000, 150000}},
    };
    for (const BandCase& c : cases) {
        for (int level = 0; level <= 9; ++level) {
            SCOPED_TRACE(testing::Message() << c.name << " at level " << level);
            QByteArray joined;
            qsizetype at = 0;
            for (const qsizetype size : c.bandSizes) {
                const QByteArray band = Libdeflate::deflateBand(level, c.data.sliced(at, size), false);
                ASSERT_FALSE(band.isNull());
                // These are the length fields of an empty stored block, which ends a non-final
                // band on a byte boundary. Without that, plain appending would not give a valid
                // stream.
                EXPECT_TRUE(band.endsWith(QByteArray::fromHex("0000ffff")));
                joined += band;
                at += size;
            }
            joined += Libdeflate::deflateBand(level, c.data.sliced(at), true);
            EXPECT_EQ(inflateRaw(joined, c.data.size()), c.data);
        }
    }
}

} // namespace

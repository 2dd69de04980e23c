/*
 * Finds the final block of a raw deflate stream by decoding its symbols and discarding them. The
 * walk reads each block header and passes control to the skip method for that type, which must
 * leave the reader on the first bit after the block. All of them share one bit reader, which hands
 * out zeros past the end instead of failing, so the loops that decode symbols check for an overrun
 * themselves. Any failure ends the walk with a default LastBlock, whose headerBit is -1.
 */
#include "DeflateBlockWalker.h"

#include <array>
#include <cstring>

namespace QtUniversalImageLoader {

namespace {

constexpr int MaxCodeLength = 15;
constexpr int FastBits = 10;  // codes up to this length decode with one table look-up
constexpr int LiteralLengthSymbols = 288;
constexpr int DistanceSymbols = 32;

// Bits in deflate order, from a 64-bit buffer refilled a byte at a time. Reads past the end
// see zero bits and are counted, so that a walk that runs off the stream is caught.
class BitReader
{
public:
    explicit BitReader(QByteArrayView bytes)
        : m_bytes(reinterpret_cast<const uint8_t*>(bytes.data())), m_size(bytes.size())
    {
    }

    void refill()
    {
        // Stops with 57 to 64 bits buffered; one more byte would no longer fit in the buffer.
        while (m_count <= 56) {
            m_buffer |= uint64_t(m_next < m_size ? m_bytes[m_next] : 0) << m_count;
            ++m_next;
            m_count += 8;
        }
    }
    // Up to 56 bits after a refill.
    uint32_t peek(int n) const { return uint32_t(m_buffer & ((uint64_t(1) << n) - 1)); }
    void consume(int n)
    {
        m_buffer >>= n;
        m_count -= n;
    }
    uint32_t take(int n)
    {
        refill();
        const uint32_t value = peek(n);
        consume(n);
        return value;
    }
    // Bits that are buffered but not consumed do not count, so reading ahead past the end is no
    // overrun until such bits are used. Zero bytes made up past the end do advance m_next, which
    // lets overran notice them.
    int64_t bitPosition() const { return m_next * 8 - m_count; }
    bool overran() const { return bitPosition() > m_size * 8; }
    int64_t size() const { return m_size; }
    // Continues at a byte offset within the stream.
    void seekToByte(int64_t offset)
    {
        // The buffer holds bytes from the old position, so it must be dropped along with the move.
        m_next = offset;
        m_buffer = 0;
        m_count = 0;
    }

private:
    const uint8_t* m_bytes;
    int64_t m_size;
    int64_t m_next = 0;
    uint64_t m_buffer = 0;
    int m_count = 0;
};

// A canonical Huffman code: a table for short codes, counting down the lengths for long
// ones (as zlib's puff does).
class HuffmanCode
{
public:
    // False for lengths that over-subscribe the code; incomplete codes are allowed (a
    // single distance code is), their unused bit patterns fail when met.
    bool build(const uint8_t* lengths, int symbolCount)
    {
        m_counts.fill(0);
        for (int s = 0; s < symbolCount; ++s)
            ++m_counts[lengths[s]];
        // Length 0 means the symbol has no code, so it must take no part in the sums below.
        m_counts[0] = 0;
        int left = 1;
        for (int length = 1; length <= MaxCodeLength; ++length) {
            // left is the number of codes of this length still free; each free one doubles with
            // the next bit. Three codes of length 1 give 2 - 3 = -1, which is over-subscribed.
            left = 2 * left - m_counts[length];
            if (left < 0)
                return false;
        }
        // Sorts the symbols by code length and, within a length, by value, the order in which
        // canonical codes are handed out. Both the fast table and the slow path of decode index
        // m_symbols in this order. Entries left from an earlier build do no harm, as the counts
        // bound each look-up.
        std::array<uint16_t, MaxCodeLength + 2> offsets{};
        for (int length = 1; length <= MaxCodeLength; ++length)
            offsets[length + 1] = uint16_t(offsets[length] + m_counts[length]);
        for (int s = 0; s < symbolCount; ++s)
            if (lengths[s])
                m_symbols[offsets[lengths[s]]++] = uint16_t(s);

        m_fast.fill(0);
        uint32_t code = 0;
        int index = 0;
        for (int length = 1; length <= FastBits; ++length) {
            for (int i = 0; i < m_counts[length]; ++i, ++code, ++index) {
                const uint16_t entry = uint16_t(m_symbols[index] << 4 | length);
                // The reader delivers a code's first bit lowest, so the code is reversed to index
                // the table. Its entry is repeated for each value of the bits that follow: code 01
                // of length 2 becomes pattern 2 and fills 2, 6, 10 and so on up to 1022.
                for (uint32_t pattern = reversed(code, length); pattern < (1u << FastBits); pattern += 1u << length)
                    m_fast[pattern] = entry;
            }
            code <<= 1;
        }
        return true;
    }

    // The next symbol, or -1 for a bit pattern that is no code.
    int decode(BitReader& reader) const
    {
        reader.refill();
        const uint16_t entry = m_fast[reader.peek(FastBits)];
        // An entry in use is never 0, because its low four bits hold a length of at least 1.
        if (entry) {
            reader.consume(entry & 15);
            return entry >> 4;
        }
        // Reached by codes longer than FastBits and by patterns that are no code. At each length,
        // first is the lowest code of that length and index the place of its symbol in m_symbols,
        // so code - first picks the symbol once it is below count. Nothing is consumed when no
        // length matches.
        int code = 0;
        int first = 0;
        int index = 0;
        for (int length = 1; length <= MaxCodeLength; ++length) {
            code |= int(reader.peek(length) >> (length - 1));
            const int count = m_counts[length];
            if (code - first < count) {
                reader.consume(length);
                return m_symbols[index + code - first];
            }
            index += count;
            first = (first + count) << 1;
            code <<= 1;
        }
        return -1;
    }

private:
    static uint32_t reversed(uint32_t code, int length)
    {
        uint32_t out = 0;
        for (int i = 0; i < length; ++i, code >>= 1)
            out = out << 1 | (code & 1);
        return out;
    }

    std::array<uint16_t, MaxCodeLength + 1> m_counts{};
    std::array<uint16_t, LiteralLengthSymbols> m_symbols{};
    std::array<uint16_t, 1 << FastBits> m_fast{};  // symbol << 4 | length; 0 for long codes
};

constexpr uint8_t LengthExtraBits[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                         2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint8_t DistanceExtraBits[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                           6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Walks one stream once: the reader's position is its state, and the two Huffman codes are rebuilt
// for each compressed block.
class Walk
{
public:
    explicit Walk(QByteArrayView stream) : m_reader(stream) {}

    DeflateBlockWalker::LastBlock run()
    {
        for (;;) {
            // Taken before the final flag is read, since the result must point at the header's
            // first bit.
            const int64_t headerBit = m_reader.bitPosition();
            const bool final = m_reader.take(1);
            const int type = int(m_reader.take(2));
            // Type 3 is no valid block type and comes out false here.
            const bool walked = type == 0 ? skipStored() : type == 1 ? skipFixed() : type == 2 && skipDynamic();
            if (!walked || m_reader.overran())
                return {};
            if (final) {
                const int64_t end = m_reader.bitPosition();
                if ((end + 7) / 8 != m_reader.size())
                    return {};
                // If the last block ends at bit 13 of a 2-byte stream, 3 bits are padding; the
                // outer % 8 turns 8 into 0 when it ends on a byte boundary.
                return {headerBit, int((8 - end % 8) % 8)};
            }
        }
    }

private:
    bool skipStored()
    {
        // Rounds up over the padding after the block header: a header that ends at bit 11 puts the
        // length field at byte 2.
        const int64_t start = (m_reader.bitPosition() + 7) / 8;
        if (start + 4 > m_reader.size())
            return false;
        m_reader.seekToByte(start);
        const uint32_t length = m_reader.take(16);
        const uint32_t complement = m_reader.take(16);
        // The length is stored twice, the second time inverted. The payload must also lie within
        // the stream, as the jump below would otherwise leave it.
        if ((length ^ 0xffff) != complement || start + 4 + int64_t(length) > m_reader.size())
            return false;
        m_reader.seekToByte(start + 4 + length);
        return true;
    }

    // The format fixes these code lengths, so the block carries no tree. They include codes for
    // symbols that no valid stream uses, which skipSymbols rejects.
    bool skipFixed()
    {
        uint8_t lengths[LiteralLengthSymbols + DistanceSymbols];
        std::memset(lengths, 8, 144);
        std::memset(lengths + 144, 9, 112);
        std::memset(lengths + 256, 7, 24);
        std::memset(lengths + 280, 8, 8);
        std::memset(lengths + LiteralLengthSymbols, 5, DistanceSymbols);
        return m_literals.build(lengths, LiteralLengthSymbols)
            && m_distances.build(lengths + LiteralLengthSymbols, DistanceSymbols) && skipSymbols();
    }

    bool skipDynamic()
    {
        static constexpr uint8_t order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
        const int literalCount = int(m_reader.take(5)) + 257;
        const int distanceCount = int(m_reader.take(5)) + 1;
        const int codeLengthCount = int(m_reader.take(4)) + 4;
        // The 5-bit fields can express up to 288 and 32, more than there are usable symbols.
        if (literalCount > 286 || distanceCount > 30)
            return false;
        uint8_t codeLengthLengths[19] = {};
        // The lengths arrive in this fixed order, and those left out at its end stay 0.
        for (int i = 0; i < codeLengthCount; ++i)
            codeLengthLengths[order[i]] = uint8_t(m_reader.take(3));
        HuffmanCode codeLengths;
        if (!codeLengths.build(codeLengthLengths, 19))
            return false;

        // Literal and distance lengths form one sequence, so a repeat may run from the first table
        // into the second; they are split only when the codes are built.
        uint8_t lengths[LiteralLengthSymbols + DistanceSymbols] = {};
        for (int at = 0; at < literalCount + distanceCount;) {
            const int symbol = codeLengths.decode(m_reader);
            if (symbol < 0 || m_reader.overran())
                return false;
            if (symbol < 16) {
                lengths[at++] = uint8_t(symbol);
                continue;
            }
            uint8_t value = 0;
            int repeat = 0;
            if (symbol == 16) {
                // Symbol 16 repeats the previous length, so it cannot come first.
                if (at == 0)
                    return false;
                value = lengths[at - 1];
                repeat = 3 + int(m_reader.take(2));
            } else if (symbol == 17) {
                repeat = 3 + int(m_reader.take(3));
            } else {
                repeat = 11 + int(m_reader.take(7));
            }
            // Checked before the memset, which could otherwise write past the array.
            if (at + repeat > literalCount + distanceCount)
                return false;
            std::memset(lengths + at, value, size_t(repeat));
            at += repeat;
        }
        // Without a code for the end-of-block symbol the block could not end.
        if (lengths[256] == 0)
            return false;
        return m_literals.build(lengths, literalCount) && m_distances.build(lengths + literalCount, distanceCount)
            && skipSymbols();
    }

    // Up to and including the end-of-block symbol.
    bool skipSymbols()
    {
        for (;;) {
            const int symbol = m_literals.decode(m_reader);
            if (symbol < 256) {
                if (symbol < 0)
                    return false;
            } else if (symbol == 256) {
                return true;
            } else {
                // The fixed code can yield 286 and 287, which would index past LengthExtraBits.
                if (symbol > 285)
                    return false;
                // No refill is needed: decode starts from at least 57 bits and uses at most 15,
                // and the extra bits are at most 5.
                m_reader.consume(LengthExtraBits[symbol - 257]);
                const int distance = m_distances.decode(m_reader);
                if (distance < 0 || distance > 29)
                    return false;
                m_reader.refill();
                m_reader.consume(DistanceExtraBits[distance]);
            }
            // A stream that ends in its middle reads zeros, which may decode forever.
            if (m_reader.overran())
                return false;
        }
    }

    BitReader m_reader;
    HuffmanCode m_literals;
    HuffmanCode m_distances;
};

} // namespace

DeflateBlockWalker::LastBlock DeflateBlockWalker::findLastBlock(QByteArrayView stream)
{
    return Walk(stream).run();
}

} // namespace QtUniversalImageLoader
